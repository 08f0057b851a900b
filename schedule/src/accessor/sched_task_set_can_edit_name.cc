/*
 * Sets CanEditName to 1 for value 1, any other value to 0; -1 on NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_can_edit_name";
}  // namespace

int VEMOSchedTaskSetCanEditName(PVEMO_SCHED_TASK pTask, int value) {
  return vemo::schedule::SetFlag(kSource, pTask, &VEMO_SCHED_TASK::CanEditName, value);
}
