#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

namespace vemo::platform {

int EndWithParent(pid_t parent) {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
    return -1;
  }
  // A parent that ended before the request has already handed this process on to
  // another, and its end will never be signalled.
  if (getppid() != parent) {
    errno = ESRCH;
    return -1;
  }
  return 0;
}

}  // namespace vemo::platform
