/*
 * Closes every lock file this process holds and forgets them, recording an error if any close
 * fails.
 */
#include "core/error.h"
#include "core/file_lock.h"
#include "core/lock_file.h"

namespace {
constexpr char kSource[] = "file_lock_close_all";
}  // namespace

int VLIBCFileLockCloseAll(void) {
  // The files are closed without an explicit unlock, because a flock lock belongs to the open
  // file, and after a fork that file is shared with the parent.
  if (!vemo::core::ForgetLockFiles()) {
    VLIBCErrorSet(VLIBC_ERR_UNLOCK, kSource, __LINE__);
    return -1;
  }
  return 0;
}
