/*
 * Stores value as the task's StartDay, with no range check; -1 for NULL task.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_start_day";
}  // namespace

int VEMOSchedTaskSetStartDay(PVEMO_SCHED_TASK pTask, unsigned int value) {
  return vemo::schedule::SetField(kSource, pTask, &VEMO_SCHED_TASK::StartDay, value);
}
