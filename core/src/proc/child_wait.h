// Waiting for a child with a time limit: SIGCHLD writes a byte into a pipe (the
// self-pipe), so that the wait is a poll of that pipe which ends as soon as a child
// changes state or the time is up.
#ifndef VEMO_CORE_CHILD_WAIT_H_
#define VEMO_CORE_CHILD_WAIT_H_

#include <sys/types.h>

#include <chrono>

#include "platform/handles.h"
#include "proc/child_process.h"

namespace vemo::core {

// For its lifetime, SIGCHLD wakes WaitChildUntil (the caller's SIGCHLD action is
// restored at the end). One at a time per process.
class ChildWakeup {
 public:
  ChildWakeup();
  ~ChildWakeup();
  ChildWakeup(const ChildWakeup&) = delete;
  ChildWakeup& operator=(const ChildWakeup&) = delete;

  // False when the pipe could not be made; the waits then only end at their limit.
  bool ok() const { return read_end_.get() >= 0; }

  // Waits until the child `pid` has ended or `deadline` has passed. Returns what
  // waitpid(pid, status, WNOHANG) gave last: `pid` (ended, `*status` set), 0 (still
  // running at the deadline) or -1 (errno set; interruptions are retried).
  pid_t WaitChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline,
                       int* status) const;

 private:
  void Drain() const;

  platform::UniqueFd read_end_;
  platform::UniqueFd write_end_;
  ChildSignalScope signal_scope_;  // last: restored before the pipe closes
};

}  // namespace vemo::core

#endif  // VEMO_CORE_CHILD_WAIT_H_
