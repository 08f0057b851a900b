/*
 * Sets *pOut to 1 when SimpleEditForm equals 1, else 0; -1 on NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_simple_edit_form";
}  // namespace

int VEMOSchedTaskGetSimpleEditForm(int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::IsField(kSource, pOut, pTask, &VEMO_SCHED_TASK::SimpleEditForm, 1);
}
