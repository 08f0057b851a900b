/*
 * Sets *pOut to 1 when Listable equals 1, else 0; -1 on NULL pointers.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_listable";
}  // namespace

int VEMOSchedTaskGetListable(int* pOut, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::IsField(kSource, pOut, pTask, &VEMO_SCHED_TASK::Listable, 1);
}
