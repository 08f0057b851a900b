/*
 * Stores szText as the task's Cmd, cut to the field; -1 for NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_cmd";
}  // namespace

int VEMOSchedTaskSetCmd(PVEMO_SCHED_TASK pTask, const char* szText) {
  return vemo::schedule::SetText(kSource, pTask, &VEMO_SCHED_TASK::Cmd, szText);
}
