#include "core/error.h"
#include "core/file_lock.h"
#include "lock/lock_table.h"

namespace {
constexpr char kSource[] = "file_unlock";
}  // namespace

int VLIBCFileUnlock(int bits) {
  const unsigned wanted = static_cast<unsigned>(bits) & ~vemo::core::kLockModeMask;
  vemo::core::LockEntry* table = vemo::core::LockTable();
  int result = 0;
  for (int i = 0; i < vemo::core::kLockCount; ++i) {
    vemo::core::LockEntry& entry = table[i];
    if ((wanted & entry.bit) && entry.holds > 0 && !vemo::core::ReleaseLock(entry)) {
      VLIBCErrorSet(VLIBC_ERR_UNLOCK, kSource, __LINE__);
      result = -1;
    }
  }
  return result;
}
