// The running program's own file, and the life of the child processes the programs
// fork for their own work. A child that
// reads data which can hang it (a damaged database file) is tied to its parent, so
// that it never goes on running once the parent has ended, however the parent ended.
#ifndef VEMO_PLATFORM_PROCESS_H_
#define VEMO_PLATFORM_PROCESS_H_

#include <sys/types.h>

#include "platform/path.h"

namespace vemo::platform {

// Called in a child: has the kernel end the calling process with SIGKILL as soon as its
// parent `parent` (the parent's pid, taken before the fork) ends, also by SIGKILL.
// Returns 0, or -1 with errno set (ESRCH: the parent had already ended). The tie is to
// the parent's thread that forked; the programs fork from their only thread.
int EndWithParent(pid_t parent);

// Called in a child before it starts a program that must not share the caller's
// terminal or pipes: standard input, output and error become /dev/null. 0, or -1 with
// errno set (some streams may then be as they were).
int NullStandardStreams();

// The host path of the running program's file, as the kernel names it; an empty Path
// with errno set when it cannot be read.
Path ProgramFile();

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_PROCESS_H_
