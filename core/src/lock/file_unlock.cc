/*
 * Gives up one hold on each named lock whose bit is set, ignoring the mode bits. It goes on after
 * a failure and returns -1 if any release failed.
 */
#include "core/error.h"
#include "core/file_lock.h"
#include "core/lock_file.h"
#include "lock/lock_table.h"

namespace {
constexpr char kSource[] = "file_unlock";
}  // namespace

int VLIBCFileUnlock(int bits) {
  const unsigned wanted = static_cast<unsigned>(bits) & ~vemo::core::kLockModeMask;
  int result = 0;
  for (const auto& lock : vemo::core::kNamedLocks) {
    if ((wanted & lock.bit) && !vemo::core::ReleaseLockFile(lock.path)) {
      VLIBCErrorSet(VLIBC_ERR_UNLOCK, kSource, __LINE__);
      result = -1;
    }
  }
  return result;
}
