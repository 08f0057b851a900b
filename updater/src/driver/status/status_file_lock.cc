/*
 * Takes a status file's exclusive flock without blocking, retrying with short pauses only when
 * asked to wait.
 */
#include "driver/status/status_file_lock.h"

#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr int kLockAttempts = 21;
constexpr useconds_t kLockPause = 337;  // microseconds
}  // namespace

bool LockStatusFile(int fd, bool wait) {
  bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!locked && wait) {
    locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    // With the immediate retry that makes 21 tries in all; 19 of them follow a 337 µs pause, and
    // one more pause follows a final failure.
    for (int attempt = 2; !locked && attempt < kLockAttempts; ++attempt) {
      usleep(kLockPause);
      locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    if (!locked) {
      usleep(kLockPause);
    }
  }
  return locked;
}
