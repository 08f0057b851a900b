#include <signal.h>

#include <cerrno>

#include "core/error.h"
#include "core/proc.h"

namespace {
constexpr char kSource[] = "proc_is_pid_alive";
}  // namespace

int VLIBCProcIsPidAlive(pid_t pid) {
  if (pid <= 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  // Signal 0 reaches no process: a probe, made directly in a root as well.
  return kill(pid, 0) == 0 || errno == EPERM ? 1 : 0;
}
