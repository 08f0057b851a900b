// How a writer of a status file waits for the file's exclusive lock, taken around every
// write so that a reader taking the same lock never sees half a record: tried without
// blocking, and when busy 20 more times, each refusal followed by a pause of 337
// microseconds.
#ifndef VEMO_UPDATER_STATUS_FILE_LOCK_H_
#define VEMO_UPDATER_STATUS_FILE_LOCK_H_

#include <chrono>

#include "core/lock_file.h"

inline constexpr vemo::core::LockRetry kStatusFileLockWait{20, std::chrono::microseconds(337)};

#endif  // VEMO_UPDATER_STATUS_FILE_LOCK_H_
