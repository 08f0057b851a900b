#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/lock_file.h"
#include "platform/env.h"

namespace vemo::core {
namespace {

bool Flock(int fd, int operation) {
  int result;
  do {
    result = platform::Env::Current()->FileLock(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

bool LockOpenFile(int fd, int operation, LockRetry retry) {
  if (Flock(fd, operation)) {
    return true;
  }
  for (int attempt = 0; attempt < retry.retries; ++attempt) {
    if (Flock(fd, operation)) {
      return true;
    }
    usleep(static_cast<useconds_t>(retry.pause.count()));
  }
  return false;
}

bool UnlockOpenFile(int fd) {
  return Flock(fd, LOCK_UN);
}

}  // namespace vemo::core
