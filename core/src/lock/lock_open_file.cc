/*
 * Wraps flock for the lock files. Each call is retried while it is interrupted by a signal, and
 * LockOpenFile adds a bounded number of paced retries after a first failed attempt.
 */
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/lock_file.h"

namespace vemo::core {
namespace {

bool Flock(platform::File& file, int operation) {
  int result = -1;
  do {
    result = file.Lock(operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool LockOpenFile(platform::File& file, int operation, LockRetry retry) {
  if (Flock(file, operation)) {
    return true;
  }
  // After the first attempt fails, retry.retries more are made, each failure followed by a usleep
  // of retry.pause.count().
  for (int attempt = 0; attempt < retry.retries; ++attempt) {
    if (Flock(file, operation)) {
      return true;
    }
    usleep(static_cast<useconds_t>(retry.pause.count()));
  }
  return false;
}

bool UnlockOpenFile(platform::File& file) {
  return Flock(file, LOCK_UN);
}

}  // namespace vemo::core
