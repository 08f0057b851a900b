#include "proc/child_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace vemo::core {
namespace {

// The write end of the self-pipe while a ChildWakeup lives, else -1.
volatile sig_atomic_t pipe_write_end = -1;

void OnChildSignal(int) {
  const int saved_errno = errno;
  const char byte = 0;
  ssize_t written = write(pipe_write_end, &byte, 1);
  (void)written;  // a full pipe already says that a child changed state
  errno = saved_errno;
}

}  // namespace

ChildWakeup::ChildWakeup() : signal_scope_(OnChildSignal) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    read_end_.reset(fds[0]);
    write_end_.reset(fds[1]);
    pipe_write_end = fds[1];
  }
}

ChildWakeup::~ChildWakeup() {
  pipe_write_end = -1;
}

void ChildWakeup::Drain() const {
  char buffer[4096];
  while (read(read_end_.get(), buffer, sizeof buffer) > 0) {
  }
}

pid_t ChildWakeup::WaitChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline,
                                  int* status) const {
  using namespace std::chrono;
  for (;;) {
    // A byte may stand for another child of this process: look at ours each time.
    const pid_t waited = waitpid(pid, status, WNOHANG);
    if (waited != 0 && !(waited < 0 && errno == EINTR)) {
      return waited;
    }
    const auto now = steady_clock::now();
    if (now >= deadline) {
      return 0;
    }
    const long long wait_ms = duration_cast<milliseconds>(deadline - now).count() + 1;
    struct pollfd ready = {read_end_.get(), POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(std::min<long long>(wait_ms, INT_MAX))) > 0) {
      Drain();
    }
  }
}

}  // namespace vemo::core
