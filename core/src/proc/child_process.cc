/*
 * Helpers for running a child program. ChildSignalScope adjusts SIGCHLD for its lifetime so the
 * parent can wait for the child, then restores the saved action. ExecChild runs in the forked
 * child: it detaches, drops lock files and runs the program. WaitChild reaps the child and turns
 * its status into a result, and ArgVector builds the null-terminated argument list that exec
 * needs.
 */
#include "proc/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_lock.h"
#include "platform/process.h"
#include "platform/working_directory.h"

namespace vemo::core {

ChildSignalScope::ChildSignalScope(void (*handler)(int)) {
  sigaction(SIGCHLD, nullptr, &saved_);
  struct sigaction action = saved_;
  if (handler != nullptr) {
    action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
  } else if (!(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN) {
    action.sa_handler = SIG_DFL;
  }
  // SA_NOCLDWAIT has the same effect and is cleared for the same reason.
  action.sa_flags &= ~SA_NOCLDWAIT;
  sigaction(SIGCHLD, &action, nullptr);
}

ChildSignalScope::~ChildSignalScope() {
  sigaction(SIGCHLD, &saved_, nullptr);
}

void ExecChild(const char* program, char* const argv[], char* const envp[]) {
  platform::NullStandardStreams();
  // The program being run must not keep the lock files that were inherited from the parent.
  VLIBCFileLockCloseAll();
  setsid();
  if (platform::ChangeDirectory(platform::Path::Host("/")) == 0) {
    execve(program, argv, envp);
  }
  // Both a failed chdir and a failed execve exit with 255.
  _exit(255);
}

int ChildResult(pid_t waited, int status) {
  if (waited < 0) {
    // When there is no child left to wait for, the result is 0 rather than an error.
    return errno == ECHILD ? 0 : -1;
  }
  // A child killed by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int WaitChild(pid_t pid) {
  int status = 0;
  pid_t waited = -1;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return ChildResult(waited, status);
}

std::vector<char*> ArgVector(const std::vector<const char*>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const char* arg : args) {
    // exec does not change the strings; its prototype predates const.
    argv.push_back(const_cast<char*>(arg));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  }
  // exec finds the end of the list by this null pointer.
  argv.push_back(nullptr);
  return argv;
}

}  // namespace vemo::core
