// The named locks as a table: each lock's file and bit, in the order in which a request
// takes them (VLIBC_LOCK_TABLE of core/file_lock.h). What this process holds is kept by
// the lock files' holds (core/lock_file.h).
#ifndef VEMO_CORE_LOCK_TABLE_H_
#define VEMO_CORE_LOCK_TABLE_H_

#include "core/file_lock.h"

namespace vemo::core {

struct NamedLock {
  const char* path;  // appliance path of the lock file
  unsigned bit;
};

inline constexpr NamedLock kNamedLocks[] = {
#define VLIBC_LOCK_ENTRY(name, bit, file) {file, static_cast<unsigned>(bit)},
    VLIBC_LOCK_TABLE(VLIBC_LOCK_ENTRY)
#undef VLIBC_LOCK_ENTRY
};

// The low bits of a request that hold the flock operation.
constexpr unsigned kLockModeMask = 0xF;
constexpr char kLockDir[] = "/tmp/lock";

}  // namespace vemo::core

#endif  // VEMO_CORE_LOCK_TABLE_H_
