#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "proc/child_process.h"

extern char** environ;

namespace {

constexpr char kSource[] = "proc_timed_exec_with_env";
constexpr int kMaxArgs = 30;
// Longer limits are cut to this (about 68 years) so that the deadline stays in range.
constexpr unsigned long kMaxTimeout = INT_MAX;

// The write end of the timed run's self-pipe (-1 between runs): the SIGCHLD handler
// writes a byte to it so that the wait for the child can be a poll with a time limit.
volatile sig_atomic_t pipe_write_end = -1;

void OnChildSignal(int) {
  const int saved_errno = errno;
  const char byte = 0;
  ssize_t written = write(pipe_write_end, &byte, 1);
  (void)written;  // a full pipe already says that a child changed state
  errno = saved_errno;
}

// The self-pipe, for the length of one timed run.
class SelfPipe {
 public:
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
      return false;
    }
    read_end_.reset(fds[0]);
    write_end_.reset(fds[1]);
    pipe_write_end = fds[1];
    return true;
  }
  ~SelfPipe() { pipe_write_end = -1; }
  int read_end() const { return read_end_.get(); }

  void Drain() const {
    char buffer[4096];
    while (read(read_end_.get(), buffer, sizeof buffer) > 0) {
    }
  }

 private:
  vemo::platform::UniqueFd read_end_;
  vemo::platform::UniqueFd write_end_;
};

// Waits until `pid` ends or `deadline` passes. Returns true with the child's result,
// false when the time is up.
bool WaitUntil(const SelfPipe& self_pipe, pid_t pid, std::chrono::steady_clock::time_point deadline,
               int* result) {
  using namespace std::chrono;
  for (;;) {
    const auto now = steady_clock::now();
    if (now >= deadline) {
      return false;
    }
    const long long wait_ms = duration_cast<milliseconds>(deadline - now).count() + 1;
    struct pollfd ready = {self_pipe.read_end(), POLLIN, 0};
    int polled = poll(&ready, 1, static_cast<int>(std::min<long long>(wait_ms, INT_MAX)));
    if (polled <= 0) {
      continue;  // interrupted, or the time is up (checked above)
    }
    self_pipe.Drain();
    // The byte may stand for another child of this process: wait on while ours runs.
    int status = 0;
    pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited != 0) {
      *result = vemo::core::ChildResult(waited, status);
      return true;
    }
  }
}

}  // namespace

int VLIBCProcTimedExecWithEnv(unsigned long ulSecTimeout, const char* szfProg, ...) {
  VEMO_REQUIRE(0 < ulSecTimeout, "0 < ulSecTimeout", -1);
  VEMO_REQUIRE(nullptr != szfProg, "((void *)0) != szfProg", -1);
  VEMO_REQUIRE(0 != *szfProg, "0 != *szfProg", -1);

  std::vector<const char*> args = {szfProg};
  va_list list;
  va_start(list, szfProg);
  for (int i = 0; i < kMaxArgs; ++i) {
    const char* arg = va_arg(list, const char*);
    if (arg == nullptr) {
      break;
    }
    args.push_back(arg);
  }
  va_end(list);
  std::vector<char*> argv = vemo::core::ArgVector(args);
  const std::string program = vemo::platform::Env::Current()->Program(szfProg);

  SelfPipe self_pipe;
  if (!self_pipe.Open()) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  vemo::core::ChildSignalScope child_signal(OnChildSignal);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(std::min(ulSecTimeout, kMaxTimeout));
  pid_t pid = fork();
  if (pid == 0) {
    vemo::core::ExecChild(program.c_str(), argv.data(), environ);
  }
  if (pid < 0) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
    return -1;
  }
  int result = -1;
  if (!WaitUntil(self_pipe, pid, deadline, &result)) {
    // This call's own child, not a process found on the appliance: ended directly.
    kill(pid, SIGTERM);
    kill(pid, SIGKILL);
    vemo::core::WaitChild(pid);
    VLIBCErrorSet(VLIBC_ERR_TIMEOUT, kSource, __LINE__);
    return -1;
  }
  if (result == -1) {
    VLIBCErrorSet(VLIBC_ERR_CHILD, kSource, __LINE__);
  }
  return result;
}
