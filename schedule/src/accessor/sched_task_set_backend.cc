/*
 * Stores value in the task's Backend as given, unchecked; -1 for a NULL task.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_backend";
}  // namespace

int VEMOSchedTaskSetBackend(PVEMO_SCHED_TASK pTask, int value) {
  return vemo::schedule::SetField(kSource, pTask, &VEMO_SCHED_TASK::Backend, value);
}
