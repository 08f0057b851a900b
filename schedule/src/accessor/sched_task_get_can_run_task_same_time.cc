/*
 * Sets *pOut to 1 when CanRunTaskSameTime equals 1, else 0; -1 on NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_can_run_task_same_time";
}  // namespace

int VEMOSchedTaskGetCanRunTaskSameTime(int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::IsField(kSource, pOut, pTask, &VEMO_SCHED_TASK::CanRunTaskSameTime, 1);
}
