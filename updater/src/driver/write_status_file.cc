/*
 * Writes text to a status file through stdio. The path is resolved through the current Env, opened
 * "r+" or created with "w", and locked with flock (up to 21 tries with 337 µs pauses when fWait is
 * set). The text is then written, flushed and unlocked; the function returns 0, or -1, -2 or -3.
 */
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/env.h"
#include "platform/handles.h"
#include "updater/status_files.h"

namespace {
constexpr int kLockAttempts = 21;
constexpr useconds_t kLockPause = 337;  // microseconds
}  // namespace

int UPDTWriteStatusFile(const char* szPath, const char* szText, int fWait) {
  if (szPath == nullptr || szText == nullptr) {
    return -1;
  }
  const std::string path = vemo::platform::Env::Current()->Resolve(szPath);
  // "r+" keeps the contents and writes from the start; "w" is used only when that open fails, and
  // it creates or empties the file.
  vemo::platform::UniqueFile file(std::fopen(path.c_str(), "r+"));
  if (!file) {
    file.reset(std::fopen(path.c_str(), "w"));
  }
  if (!file) {
    return -1;
  }
  const int fd = fileno(file.get());
  bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (!locked && fWait) {
    locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    for (int attempt = 2; !locked && attempt < kLockAttempts; ++attempt) {
      usleep(kLockPause);
      locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    if (!locked) {
      usleep(kLockPause);
    }
  }
  if (!locked) {
    return -2;
  }
  const size_t length = std::strlen(szText);
  int result = 0;
  // The flush comes before the unlock; without it stdio could hold the bytes until the file
  // closes, after the lock is released.
  if (std::fwrite(szText, 1, length, file.get()) != length || std::fflush(file.get()) != 0) {
    result = -3;
  }
  flock(fd, LOCK_UN);
  return result;
}
