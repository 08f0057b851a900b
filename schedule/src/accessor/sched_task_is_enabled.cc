/*
 * Sets *pOut to 1 only when State equals VEMO_SCHED_TASK_ENABLED, else 0; -1 on NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_is_enabled";
}  // namespace

int VEMOSchedTaskIsEnabled(int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::IsField(kSource, pOut, pTask, &VEMO_SCHED_TASK::State,
                                 VEMO_SCHED_TASK_ENABLED);
}
