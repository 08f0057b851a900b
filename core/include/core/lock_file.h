// The system's one advisory lock: flock(2) whole-file locks between the appliance's
// cooperating processes, taken in two ways.
//
// - Lock files, named by appliance path: the named locks of "/tmp/lock" (core/file_lock.h)
//   and the lock file beside a store ("<store>.lock"). Within the process they are
//   counted: the first hold opens and locks the file, later holds only count (a shared
//   hold is never turned into an exclusive one), the last release unlocks and closes it.
// - A file's own lock, on a descriptor the caller keeps open (the status files): not
//   counted, released with UnlockOpenFile.
//
// An operation is flock's: LOCK_SH or LOCK_EX, with LOCK_NB to try without waiting in the
// kernel. A wait in the kernel that a signal interrupts goes on.
#ifndef VEMO_CORE_LOCK_FILE_H_
#define VEMO_CORE_LOCK_FILE_H_

#include <sys/file.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace vemo::core {

// Tries again after a refused non-blocking lock: up to `retries` more times, with a
// pause after each refused retry.
struct LockRetry {
  int retries = 0;
  std::chrono::microseconds pause{0};
};

// Locks the open `file` with `operation`; with LOCK_NB a refusal is retried as `retry`
// says. True when locked.
bool LockOpenFile(platform::File& file, int operation, LockRetry retry = {});

// Unlocks the open `file`; true on success.
bool UnlockOpenFile(platform::File& file);

// How the first hold opens a lock file.
enum class LockFileKind {
  // A named lock: the file must exist (VLIBCFileLockCheckDir makes them) and is opened
  // for reading; children started later inherit it unless VLIBCFileLockCloseAll closes
  // it in them.
  kNamed,
  // The lock file beside a store: created with mode 0644 when missing, opened for reading
  // and writing, closed in children when they start a program.
  kBesideStore,
};

enum class LockFileResult {
  kTaken,      // held (once more)
  kNotOpened,  // the lock file could not be opened
  kBusy,       // another process holds it in a conflicting mode (or the wait failed)
  kRefused,    // this process holds it shared and `operation` asks for it exclusively
};

// Takes one hold of the lock file `path` (an appliance path) with `operation`. Sets no
// error state: the callers decide what a failure means.
LockFileResult HoldLockFile(const std::string& path, LockFileKind kind, int operation);

// Gives back one hold of `path` (nothing when it is not held); the last one unlocks and
// closes the file. False when unlocking or closing failed (the hold is gone regardless).
bool ReleaseLockFile(const std::string& path);

// Closes every held lock file without unlocking and forgets every hold: in a child after
// fork, whose copies of the descriptors must not keep the files open while the parent's
// locks stay in force. False when a close failed.
bool ForgetLockFiles();

// The lock file of a store: its path with ".lock" appended, beside it.
std::string LockFileBeside(std::string_view store);

// The exclusive lock of a store's lock file, waited for in the kernel and held for the
// guard's life: taken from before the store is read until after it is replaced, so that
// concurrent processes lose no change. Counted, so an operation under it may call others
// that take it again.
class StoreLock {
 public:
  // Waits for the lock beside `store` (an appliance path). Check ok(): false after
  // recording 0x0900 (the lock file cannot be opened or created) or 0x0400.
  explicit StoreLock(std::string_view store);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  bool ok() const { return held_; }

 private:
  std::string lock_file_;
  bool held_ = false;
};

}  // namespace vemo::core

#endif  // VEMO_CORE_LOCK_FILE_H_
