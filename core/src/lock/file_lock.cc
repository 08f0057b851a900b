#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "core/error.h"
#include "core/file_lock.h"
#include "lock/lock_table.h"
#include "platform/env.h"

namespace {

constexpr char kSource[] = "file_lock";
constexpr useconds_t kRetryMicroseconds = 50000;
constexpr long long kTriesPerSecond = 20;

enum class Try { kTaken, kMissed, kRefused };

// One pass over the table: takes every requested lock, or gives back what it took.
Try TakeAll(unsigned bits, int mode) {
  const vemo::platform::Env* env = vemo::platform::Env::Current();
  vemo::core::LockEntry* table = vemo::core::LockTable();
  unsigned taken = 0;
  auto give_back = [&] {
    for (int i = 0; i < vemo::core::kLockCount; ++i) {
      if (taken & table[i].bit) {
        vemo::core::ReleaseLock(table[i]);
      }
    }
  };
  bool missed = false;
  for (int i = 0; i < vemo::core::kLockCount; ++i) {
    vemo::core::LockEntry& entry = table[i];
    if (!(bits & entry.bit)) {
      continue;
    }
    if (entry.holds > 0) {
      // A shared hold is not turned into an exclusive one behind other holders' backs.
      if ((entry.mode & LOCK_SH) && (mode & LOCK_EX)) {
        give_back();
        return Try::kRefused;
      }
      ++entry.holds;
      taken |= entry.bit;
      continue;
    }
    // Not close-on-exec: children started by argument vector keep the lock files, and
    // VLIBCFileLockCloseAll closes them in the children that must not.
    vemo::platform::UniqueFd fd(open(env->Resolve(entry.path).c_str(), O_RDONLY));
    if (fd.get() < 0) {
      missed = true;
      continue;
    }
    if (flock(fd.get(), mode) != 0) {
      give_back();
      return Try::kMissed;
    }
    entry.fd = std::move(fd);
    entry.holds = 1;
    entry.mode = mode;
    taken |= entry.bit;
  }
  if (missed) {
    give_back();
    return Try::kMissed;
  }
  return Try::kTaken;
}

}  // namespace

int VLIBCFileLock(int request, int timeout) {
  if (VLIBCFileLockCheckDir() != 0) {
    return -1;
  }
  const unsigned bits = static_cast<unsigned>(request) & ~vemo::core::kLockModeMask;
  const int mode = static_cast<int>(static_cast<unsigned>(request) & vemo::core::kLockModeMask);
  const long long tries = timeout < 0 ? 0 : kTriesPerSecond * timeout + 1;
  for (long long attempt = 0; attempt < tries; ++attempt) {
    switch (TakeAll(bits, mode)) {
      case Try::kTaken:
        return 0;
      case Try::kRefused:
        VLIBCErrorSet(VLIBC_ERR_LOCK_TIMEOUT, kSource, __LINE__);
        return -1;
      case Try::kMissed:
        break;
    }
    if (timeout > 0 && attempt + 1 < tries) {
      usleep(kRetryMicroseconds);
    }
  }
  VLIBCErrorSet(VLIBC_ERR_LOCK_TIMEOUT, kSource, __LINE__);
  return -1;
}
