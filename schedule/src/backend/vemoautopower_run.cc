/*
 * Runs a power task at once. Only a power-off task runs anything, namely the power-off check
 * program, found through the current environment and shell-quoted. Any other AppArgs reports
 * VEMO_SCHED_RUN_OK without running.
 */
#include <cstring>
#include <string>

#include "backend/run_command.h"
#include "platform/env.h"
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
  // Shell quoting keeps the program path a single word even if it holds spaces or shell
  // characters.
  const std::string check =
      vemo::platform::ShellQuote(vemo::platform::Env::Current()->Program(VEMO_POWEROFF_CHECK));
  vemo::schedule::RunAndClassify(check.c_str(), pStatus, szComment, cbComment);
  return 0;
}
