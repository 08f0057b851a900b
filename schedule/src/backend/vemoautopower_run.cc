#include <cstring>

#include "backend/run_command.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_run";
}  // namespace

int vemoautopower_run(PVEMO_SCHED_TASK pTask, int* pStatus, char* szComment, int cbComment) {
  if (!vemo::schedule::BeginRun(pTask, pStatus, szComment, cbComment, kSource)) {
    return -1;
  }
  if (std::strcmp(pTask->AppArgs, "poweroff") != 0) {
    *pStatus = VEMO_SCHED_RUN_OK;
    return 0;
  }
  vemo::schedule::RunAndClassify(VEMO_POWEROFF_CHECK, pStatus, szComment, cbComment);
  return 0;
}
