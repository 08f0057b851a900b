// The named lock table: one entry per lock file, with the open lock file while the
// lock is held, its hold count and the flock operation it was taken with.
#ifndef VEMO_CORE_LOCK_TABLE_H_
#define VEMO_CORE_LOCK_TABLE_H_

#include "platform/handles.h"

namespace vemo::core {

struct LockEntry {
  LockEntry(const char* lock_path, unsigned lock_bit) : path(lock_path), bit(lock_bit) {}

  const char* path;  // appliance path of the lock file
  unsigned bit;
  platform::UniqueFd fd;  // open while held
  int holds = 0;
  int mode = 0;
};

constexpr int kLockCount = 28;
// The low bits of a request that hold the flock operation.
constexpr unsigned kLockModeMask = 0xF;
constexpr char kLockDir[] = "/tmp/lock";

// The process's table, in the order in which locks are taken.
LockEntry* LockTable();

// Gives up one hold of a held entry; the last hold unlocks and closes its file.
// Returns false when unlocking or closing failed (the entry is released regardless).
bool ReleaseLock(LockEntry& entry);

}  // namespace vemo::core

#endif  // VEMO_CORE_LOCK_TABLE_H_
