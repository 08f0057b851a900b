// The shared steps of running a child program: the SIGCHLD action during a run, the
// child's set-up before exec, and turning a wait status into the child's result.
#ifndef VEMO_CORE_CHILD_PROCESS_H_
#define VEMO_CORE_CHILD_PROCESS_H_

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vemo::core {

// For its lifetime, makes the children of this process waitable: the caller's SIGCHLD
// action without the no-child-wait flag (an ignored SIGCHLD becomes the default), or
// `handler` when one is given. Restores the caller's action at the end.
class ChildSignalScope {
 public:
  explicit ChildSignalScope(void (*handler)(int) = nullptr);
  ~ChildSignalScope();
  ChildSignalScope(const ChildSignalScope&) = delete;
  ChildSignalScope& operator=(const ChildSignalScope&) = delete;

 private:
  struct sigaction saved_;
};

// In a new child: descriptors 0 to 2 on /dev/null, the named lock files closed, a new
// session, "/" as working directory, then `program` executed with `argv` and `envp`.
// Exits with status 255 when exec fails.
[[noreturn]] void ExecChild(const char* program, char* const argv[], char* const envp[]);

// The result of a child from waitpid's return value `waited` and `status`: the exit
// status, -1 after a signal or a failed wait, 0 when it is no longer this process's
// child (ECHILD).
int ChildResult(pid_t waited, int status);

// Waits for the child `pid`, retrying after interruptions, and returns its result.
int WaitChild(pid_t pid);

// A NULL-terminated argument vector pointing into `args`.
std::vector<char*> ArgVector(const std::vector<const char*>& args);

}  // namespace vemo::core

#endif  // VEMO_CORE_CHILD_PROCESS_H_
