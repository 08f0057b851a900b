#include <unistd.h>

#include "core/error.h"
#include "core/file_lock.h"
#include "lock/lock_table.h"

namespace {
constexpr char kSource[] = "file_lock_close_all";
}  // namespace

int VLIBCFileLockCloseAll(void) {
  vemo::core::LockEntry* table = vemo::core::LockTable();
  int result = 0;
  for (int i = 0; i < vemo::core::kLockCount; ++i) {
    vemo::core::LockEntry& entry = table[i];
    if (entry.fd.get() >= 0 && close(entry.fd.release()) != 0) {
      VLIBCErrorSet(VLIBC_ERR_UNLOCK, kSource, __LINE__);
      result = -1;
    }
    entry.holds = 0;
    entry.mode = 0;
  }
  return result;
}
