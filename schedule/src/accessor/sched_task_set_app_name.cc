/*
 * Stores szText as the task's AppName, cut to the field; -1 for NULL pointers.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_app_name";
}  // namespace

int VEMOSchedTaskSetAppName(PVEMO_SCHED_TASK pTask, const char* szText) {
  return vemo::schedule::SetText(kSource, pTask, &VEMO_SCHED_TASK::AppName, szText);
}
