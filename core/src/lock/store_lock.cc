/*
 * StoreLock holds an exclusive lock on the file beside a store, which is the store path with
 * ".lock" added, for as long as the object lives. A failure is recorded in the constructor and
 * leaves held_ false, so the destructor releases only what was actually taken.
 */
#include <sys/file.h>

#include <string>

#include "core/error.h"
#include "core/lock_file.h"

namespace vemo::core {
namespace {
constexpr char kSource[] = "store_lock";
}  // namespace

StoreLock::StoreLock(std::string_view store) : lock_file_(LockFileBeside(store)) {
  switch (HoldLockFile(lock_file_, LockFileKind::kBesideStore, LOCK_EX)) {
    case LockFileResult::kTaken:
      held_ = true;
      break;
    case LockFileResult::kNotOpened:
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      break;
    case LockFileResult::kBusy:
    // Refused means this process already holds the file shared, and that hold cannot be turned
    // exclusive.
    case LockFileResult::kRefused:
      VLIBCErrorSet(VLIBC_ERR_LOCK_TIMEOUT, kSource, __LINE__);
      break;
  }
}

StoreLock::~StoreLock() {
  if (held_) {
    ReleaseLockFile(lock_file_);
  }
}

}  // namespace vemo::core
