/*
 * Runs an ordinary task's stored command at once through RunAndClassify, once BeginRun has
 * accepted the arguments. The result is -1 only when they are refused; otherwise the outcome goes
 * in the status and comment.
 */
#include "backend/run_command.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_run";
}  // namespace

int vemoschedule_run(PVEMO_SCHED_TASK pTask, int* pStatus, char* szComment, int cbComment) {
  if (!vemo::schedule::BeginRun(pTask, pStatus, szComment, cbComment, kSource)) {
    return -1;
  }
  vemo::schedule::RunAndClassify(pTask->Cmd, pStatus, szComment, cbComment);
  return 0;
}
