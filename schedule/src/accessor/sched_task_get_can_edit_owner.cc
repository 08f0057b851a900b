/*
 * Sets *pOut to 1 when CanEditOwner equals 1, else 0; -1 on NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_can_edit_owner";
}  // namespace

int VEMOSchedTaskGetCanEditOwner(int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::IsField(kSource, pOut, pTask, &VEMO_SCHED_TASK::CanEditOwner, 1);
}
