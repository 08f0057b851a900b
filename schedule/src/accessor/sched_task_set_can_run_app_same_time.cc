/*
 * Sets CanRunAppSameTime to 1 for value 1, any other value to 0; -1 on NULL task.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_can_run_app_same_time";
}  // namespace

int VEMOSchedTaskSetCanRunAppSameTime(PVEMO_SCHED_TASK pTask, int value) {
  return vemo::schedule::SetFlag(kSource, pTask, &VEMO_SCHED_TASK::CanRunAppSameTime, value);
}
