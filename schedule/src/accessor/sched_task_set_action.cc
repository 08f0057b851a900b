/*
 * Stores szText as the task's Action, cut to the field; -1 for NULL pointers.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_action";
}  // namespace

int VEMOSchedTaskSetAction(PVEMO_SCHED_TASK pTask, const char* szText) {
  return vemo::schedule::SetText(kSource, pTask, &VEMO_SCHED_TASK::Action, szText);
}
