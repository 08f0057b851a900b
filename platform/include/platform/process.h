// The life of the child processes the programs fork for their own work. A child that
// reads data which can hang it (a damaged database file) is tied to its parent, so
// that it never goes on running once the parent has ended, however the parent ended.
#ifndef VEMO_PLATFORM_PROCESS_H_
#define VEMO_PLATFORM_PROCESS_H_

#include <sys/types.h>

namespace vemo::platform {

// Called in a child: has the kernel end the calling process with SIGKILL as soon as its
// parent `parent` (the parent's pid, taken before the fork) ends, also by SIGKILL.
// Returns 0, or -1 with errno set (ESRCH: the parent had already ended). The tie is to
// the parent's thread that forked; the programs fork from their only thread.
int EndWithParent(pid_t parent);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_PROCESS_H_
