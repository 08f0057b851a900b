#include <unistd.h>

#include "core/error.h"
#include "core/file_lock.h"
#include "core/lock_file.h"
#include "lock/lock_table.h"

namespace {

using vemo::core::kNamedLocks;
using vemo::core::LockFileResult;

constexpr char kSource[] = "file_lock";
constexpr useconds_t kRetryMicroseconds = 50000;
constexpr long long kTriesPerSecond = 20;

// One pass over the table: takes every requested lock, or gives back what it took. A lock
// file that cannot be opened leaves its lock untaken but the pass goes on; a busy lock
// ends it.
LockFileResult TakeAll(unsigned bits, int mode) {
  unsigned taken = 0;
  auto give_back = [&] {
    for (const auto& lock : kNamedLocks) {
      if (taken & lock.bit) {
        vemo::core::ReleaseLockFile(lock.path);
      }
    }
  };
  bool missed = false;
  for (const auto& lock : kNamedLocks) {
    if (!(bits & lock.bit)) {
      continue;
    }
    const LockFileResult result =
        vemo::core::HoldLockFile(lock.path, vemo::core::LockFileKind::kNamed, mode);
    if (result == LockFileResult::kTaken) {
      taken |= lock.bit;
    } else if (result == LockFileResult::kNotOpened) {
      missed = true;
    } else {
      give_back();
      return result;
    }
  }
  if (missed) {
    give_back();
    return LockFileResult::kBusy;
  }
  return LockFileResult::kTaken;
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
    const LockFileResult result = TakeAll(bits, mode);
    if (result == LockFileResult::kTaken) {
      return 0;
    }
    if (result == LockFileResult::kRefused) {
      break;
    }
    if (timeout > 0 && attempt + 1 < tries) {
      usleep(kRetryMicroseconds);
    }
  }
  VLIBCErrorSet(VLIBC_ERR_LOCK_TIMEOUT, kSource, __LINE__);
  return -1;
}
