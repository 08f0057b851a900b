/*
 * Forks and runs `szProg` with the caller's `argv` and the standard streams on /dev/null. With
 * `wait` it returns the child's result, otherwise 0 as soon as the fork succeeds; a failed fork
 * gives -1.
 */
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/error.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/process.h"
#include "proc/child_process.h"

namespace {
constexpr char kSource[] = "execv";
}  // namespace

int VLIBCExecv(const char* szProg, char* const argv[], int wait) {
  if (szProg == nullptr || argv == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string program = vemo::platform::Env::Current()->Program(szProg);
  vemo::core::ChildSignalScope child_signal;
  pid_t pid = fork();
  if (pid == 0) {
    vemo::platform::NullStandardStreams();
    execv(program.c_str(), argv);
    // Reached only when execv fails, and it ends the child there.
    std::abort();
  }
  if (pid < 0) {
    return -1;
  }
  return wait ? vemo::core::WaitChild(pid) : 0;
}
