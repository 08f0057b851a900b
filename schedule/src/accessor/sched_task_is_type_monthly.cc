/*
 * Sets *pOut to 1 only when Type equals VEMO_SCHED_TYPE_MONTHLY, else 0; -1 on NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_is_type_monthly";
}  // namespace

int VEMOSchedTaskIsTypeMonthly(int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::IsField(kSource, pOut, pTask, &VEMO_SCHED_TASK::Type,
                                 VEMO_SCHED_TYPE_MONTHLY);
}
