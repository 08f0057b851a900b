/*
 * Runs a program with up to 30 arguments and the caller's whole environment, and limits its run to
 * `ulSecTimeout` seconds. A ChildWakeup turns SIGCHLD into a byte on a self-pipe, so the wait is a
 * poll that ends when the child ends or the deadline passes. On time-out the child is killed and
 * reaped, and -1 comes back with a time-out error. Otherwise ChildResult gives the result.
 */
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/proc.h"
#include "platform/env.h"
#include "proc/child_process.h"
#include "proc/child_wait.h"

extern char** environ;

namespace {

constexpr char kSource[] = "proc_timed_exec_with_env";
constexpr int kMaxArgs = 30;
// Longer limits are cut to this (about 68 years) so that the deadline stays in range.
constexpr unsigned long kMaxTimeout = INT_MAX;
}  // namespace

int VLIBCProcTimedExecWithEnv(unsigned long ulSecTimeout, const char* szfProg, ...) {
  VEMO_REQUIRE(0 < ulSecTimeout, "0 < ulSecTimeout", -1);
  VEMO_REQUIRE(nullptr != szfProg, "((void *)0) != szfProg", -1);
  VEMO_REQUIRE(0 != *szfProg, "0 != *szfProg", -1);

  std::vector<const char*> args = {szfProg};
  va_list list;
  va_start(list, szfProg);
  // At most 30 arguments are read, even when no null pointer comes first.
  for (int i = 0; i < kMaxArgs; ++i) {
    const char* arg = va_arg(list, const char*);
    if (arg == nullptr) {
      break;
    }
    args.push_back(arg);
  }
  va_end(list);
  std::vector<char*> argv = vemo::core::ArgVector(args);
  const std::string program = vemo::platform::Env::Current()->Program(szfProg);

  // Made before fork, so that a child which ends at once is still waitable and wakes the poll.
  vemo::core::ChildWakeup wakeup;
  if (!wakeup.ok()) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(std::min(ulSecTimeout, kMaxTimeout));
  pid_t pid = fork();
  if (pid == 0) {
    vemo::core::ExecChild(program.c_str(), argv.data(), environ);
  }
  if (pid < 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  int status = 0;
  const pid_t waited = wakeup.WaitChildUntil(pid, deadline, &status);
  if (waited == 0) {
    // This call's own child, not a process found on the appliance: ended directly.
    kill(pid, SIGTERM);
    // SIGKILL follows at once, so the blocking WaitChild cannot hang on a child that ignores
    // SIGTERM.
    kill(pid, SIGKILL);
    vemo::core::WaitChild(pid);
    VLIBCErrorSet(VLIBC_ERR_TIMEOUT, kSource, __LINE__);
    return -1;
  }
  const int result = vemo::core::ChildResult(waited, status);
  if (result == -1) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
  }
  return result;
}
