/*
 * Sends `sig` to the pid read from the file at `szPath`; a `sig` of 0 only probes. Returns 0 on
 * success, or -1 with an error set.
 */
#include "core/error.h"
#include "core/proc.h"
#include "platform/env.h"

namespace {
constexpr char kSource[] = "proc_signal_by_pid_file";
}  // namespace

int VLIBCProcSignalByPidFile(const char* szPath, int sig) {
  if (szPath == nullptr || sig < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  int pid = VLIBCProcPidFileRead(szPath);
  // This covers both the read's -1 for a file that will not open and its 0 for a file without a
  // usable pid.
  if (pid <= 0) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  if (vemo::platform::Env::Current()->Signal(pid, sig, vemo::platform::PidSource::kPidFile) != 0) {
    VLIBCErrorSet(VLIBC_ERR_SYSCALL, kSource, __LINE__);
    return -1;
  }
  return 0;
}
