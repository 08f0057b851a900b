/*
 * Stores value as the task's Owner, unchecked; -1 for a NULL task.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_owner";
}  // namespace

int VEMOSchedTaskSetOwner(PVEMO_SCHED_TASK pTask, unsigned int value) {
  return vemo::schedule::SetField(kSource, pTask, &VEMO_SCHED_TASK::Owner, value);
}
