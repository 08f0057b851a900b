#include <unistd.h>

#include <cerrno>

#include "core/log.h"
#include "core/proc.h"
#include "platform/process.h"
#include "proc/child_process.h"

namespace {
constexpr char kSource[] = "proc_fork_no_wait_child";
}  // namespace

int VLIBCProcForkNoWaitChild(void) {
  pid_t pid = fork();
  if (pid < 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  if (pid > 0) {
    vemo::core::WaitChild(pid);
    return 1;
  }
  // The intermediate child: its own child goes on detached once it has exited.
  pid = fork();
  if (pid < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to fork(). errno=[%d/%m]", kSource, __LINE__, errno);
    _exit(255);
  }
  if (pid > 0) {
    _exit(0);
  }
  vemo::platform::NullStandardStreams();
  sleep(1);  // by now the intermediate child has exited: init is the parent
  return 0;
}
