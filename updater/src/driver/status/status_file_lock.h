// The exclusive lock that every writer of a status file takes around its write, so
// that a reader taking the same lock never sees half a record.
#ifndef VEMO_UPDATER_STATUS_FILE_LOCK_H_
#define VEMO_UPDATER_STATUS_FILE_LOCK_H_

// Takes the exclusive lock of the open file `fd` without blocking. With `wait`, a busy
// lock is tried 21 times with 337 microsecond pauses (and one more pause after the last
// attempt). True when locked.
bool LockStatusFile(int fd, bool wait);

#endif  // VEMO_UPDATER_STATUS_FILE_LOCK_H_
