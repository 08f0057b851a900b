/*
 * Copies the task's Cmd text into szBuf, cut to cbBuf; -1 for bad arguments.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_get_cmd";
}  // namespace

int VEMOSchedTaskGetCmd(char* szBuf, int cbBuf, const VEMO_SCHED_TASK* pTask) {
  return vemo::schedule::GetText(kSource, szBuf, cbBuf, pTask, &VEMO_SCHED_TASK::Cmd);
}
