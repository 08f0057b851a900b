/*
 * Copies the task's AppArgs text into szBuf, cut to cbBuf; -1 for bad arguments.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_app_args";
}  // namespace

int VEMOSchedTaskGetAppArgs(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::GetText(kSource, szBuf, cbBuf, pTask, &VEMO_SCHED_TASK::AppArgs);
}
