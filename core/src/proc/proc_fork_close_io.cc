/*
 * Forks and, in the child only, points the standard streams at /dev/null. Returns the pid to the
 * parent and 0 to the child; a failed fork is logged and gives -1 with the child error set.
 */
#include <unistd.h>

#include "core/log.h"
#include "core/proc.h"
#include "platform/process.h"
#include "proc/child_process.h"

namespace {
constexpr char kSource[] = "proc_fork_close_io";
}  // namespace

pid_t VLIBCProcForkCloseIo(void) {
  pid_t pid = fork();
  if (pid < 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d fork error, errno=%m", kSource, __LINE__);
    return -1;
  }
  if (pid == 0) {
    vemo::platform::NullStandardStreams();
  }
  return pid;
}
