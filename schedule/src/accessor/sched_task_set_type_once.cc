/*
 * Sets the task's Type to VEMO_SCHED_TYPE_ONCE, other fields untouched; -1 for NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_type_once";
}  // namespace

int VEMOSchedTaskSetTypeOnce(PVEMO_SCHED_TASK pTask) {
  return vemo::schedule::SetField(kSource, pTask, &VEMO_SCHED_TASK::Type, VEMO_SCHED_TYPE_ONCE);
}
