/*
 * Builds a temporary hash from the back-end's keys and hands it to VEMOSchedInitTaskFromHash,
 * which fills each persisted key that is not given from its table default. A key with fRequired
 * set must therefore be among the given keys, or the call fails. The "cmd" value is read back as
 * Base64, so a cmd given here must already be encoded.
 */
#include "task/task_defaults.h"

#include "core/container_handle.h"
#include "core/log.h"

namespace vemo::schedule {

int LoadTaskDefaults(PVEMO_SCHED_TASK task, DefaultKeys keys, const char* source) {
  core::SzHash hash(VLIBCSzHashAlloc(1024));
  if (!hash) {
    Log(LOG_ERR, "%s:%d Alloc hash failed. " VEMO_ERROR_FORMAT, source, __LINE__, VEMO_ERROR_ARGS);
    return -1;
  }
  for (const auto& [key, value] : keys) {
    if (VLIBCSzHashSetValue(hash.ref(), key, value) < 0) {
      return -1;
    }
  }
  return VEMOSchedInitTaskFromHash(task, hash.get());
}

}  // namespace vemo::schedule
