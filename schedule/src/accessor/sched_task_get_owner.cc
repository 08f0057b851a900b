/*
 * Copies the task's Owner into *pOut; -1 when either pointer is NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_owner";
}  // namespace

int VEMOSchedTaskGetOwner(unsigned int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::GetField(kSource, pOut, pTask, &VEMO_SCHED_TASK::Owner);
}
