// The advisory locks that serialise changes of the scheduler's files between processes:
// an exclusive whole-file lock (flock) on a lock file beside the file it guards, held
// from before the file is read until after it is replaced. Within a process the locks
// are counted, so an operation may call others that take the same lock. Locks are always
// taken in the order store, power schedule, crontab.
#ifndef VEMO_SCHEDULE_FILE_SCHEDULE_LOCK_H_
#define VEMO_SCHEDULE_FILE_SCHEDULE_LOCK_H_

namespace vemo::schedule {

// Lock files (appliance paths).
constexpr char kStoreLock[] = "/tmp/scheduled_tasks.lock";
constexpr char kPowerLock[] = "/etc/power_sched.conf.lock";
constexpr char kCrontabLock[] = "/etc/crontab.lock";

class ScheduleLock {
 public:
  // Waits for the lock of `lock_file` (one of the paths above). Check ok(): false after
  // recording 0x0900 (the lock file cannot be opened) or 0x0400.
  explicit ScheduleLock(const char* lock_file);
  ~ScheduleLock();
  ScheduleLock(const ScheduleLock&) = delete;
  ScheduleLock& operator=(const ScheduleLock&) = delete;

  bool ok() const { return held_; }

 private:
  const char* lock_file_;
  bool held_ = false;
};

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_FILE_SCHEDULE_LOCK_H_
