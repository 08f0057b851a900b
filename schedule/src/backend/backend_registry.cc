/*
 * Holds the process's back-end records in one static registry made on first use; RegisterBackend
 * fills the next free slot and counts it only once its init succeeds.
 */
#include "backend/backend_registry.h"

#include "core/error.h"
#include "core/log.h"

namespace vemo::schedule {
namespace {
constexpr char kSource[] = "backend_registry";
}  // namespace

BackendRegistry& Registry() {
  static BackendRegistry registry;
  return registry;
}

bool RegisterBackend(int number, const char* name, BackendInit init, const char* init_name) {
  BackendRegistry& registry = Registry();
  // A full registry also records a buffer-too-small error; a failed init is only logged.
  if (registry.count >= VEMO_SCHED_BACKEND_MAX) {
    Log(LOG_ERR, "%s:%d Too many backends", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return false;
  }
  VEMO_SCHED_BACKEND& backend = registry.backends[registry.count];
  // Cleared first so init sees a blank record; a slot left by a failed init is reused.
  backend = VEMO_SCHED_BACKEND{};
  backend.number = number;
  if (init(name, &backend) != 0) {
    Log(LOG_ERR, "%s:%d Backend init failed on backends %s.", kSource, __LINE__, init_name);
    return false;
  }
  ++registry.count;
  return true;
}

}  // namespace vemo::schedule
