// The process's back-end registry: at most VEMO_SCHED_BACKEND_MAX records in
// registration order, filled once by VEMOSchedBackendInit and kept for the process's
// life.
#ifndef VEMO_SCHEDULE_BACKEND_BACKEND_REGISTRY_H_
#define VEMO_SCHEDULE_BACKEND_BACKEND_REGISTRY_H_

#include "schedule/backend.h"

namespace vemo::schedule {

struct BackendRegistry {
  VEMO_SCHED_BACKEND backends[VEMO_SCHED_BACKEND_MAX];
  int count = 0;
  bool initialised = false;
};

BackendRegistry& Registry();

using BackendInit = int (*)(const char* name, VEMO_SCHED_BACKEND* backend);

// Registers a back-end: its record gets `number` and is filled by `init` (logged as
// `init_name`) with `name`. false after logging when the registry is full or `init`
// fails.
bool RegisterBackend(int number, const char* name, BackendInit init, const char* init_name);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_BACKEND_REGISTRY_H_
