// The real appliance's environment, and the base of the simulated one: appliance
// paths as they stand, host programs, syslog or its capture file, the host's statfs,
// clock, time zone call and kill(2).
#ifndef VEMO_PLATFORM_POSIX_ENV_H_
#define VEMO_PLATFORM_POSIX_ENV_H_

#include <string>

#include "platform/env.h"

namespace vemo::platform {

// File and device calls take host paths and descriptors and return the host call's result, -1 with
// errno on failure. A simulation can derive from this class and replace single calls while keeping
// the rest.
class PosixEnv : public Env {
 public:
  // The real appliance when `root` is empty; a simulation passes its root.
  explicit PosixEnv(std::string syslog_file, std::string root = {})
      : root_(std::move(root)), syslog_file_(std::move(syslog_file)) {}

  // Returns the root as constructed, empty on the real appliance; nothing in this class prefixes
  // paths with it.
  const std::string& Root() const override { return root_; }
  // Resolve and Program return their argument unchanged in this class.
  std::string Resolve(std::string_view path) const override;
  std::string Program(std::string_view path) const override;
  // Uses syslog(3) when syslog_file_ is empty, and otherwise appends one tab-separated line per
  // message to that file.
  void Syslog(int priority, std::string_view text) override;
  int StatFs(const char* path, struct statfs* out) const override;
  // Fails with ENOSYS unless built with VEMO_APPLIANCE_KERNEL.
  long ApplianceCall(long number, long arg1, long arg2, long arg3) override;
  // System and Popen flush all stdio output first; Popen's pipe is read-only and close-on-exec.
  int System(const std::string& command) override;
  std::FILE* Popen(const std::string& command) override;
  time_t Now() const override;
  int SetKernelTimeZone(int minutes_west) override;
  // The PidSource argument is ignored and kill(2) is called directly.
  int Signal(pid_t pid, int sig, PidSource source) override;

  // These map one to one onto open, read, write, pread, pwrite, lseek, fsync, ftruncate, fstat,
  // fchmod, fchown, flock and close.
  int FileOpen(const Path& path, int flags, mode_t mode) override;
  ssize_t FileRead(int fd, void* buffer, size_t size) override;
  ssize_t FileWrite(int fd, const void* buffer, size_t size) override;
  ssize_t FileReadAt(int fd, void* buffer, size_t size, off_t offset) override;
  ssize_t FileWriteAt(int fd, const void* buffer, size_t size, off_t offset) override;
  off_t FileSeek(int fd, off_t offset, int whence) override;
  int FileSync(int fd) override;
  int FileTruncate(int fd, off_t length) override;
  int FileStatus(int fd, struct stat* out) override;
  int FileChangeMode(int fd, mode_t mode) override;
  int FileChangeOwner(int fd, uid_t uid, gid_t gid) override;
  int FileLock(int fd, int operation) override;
  int FileClose(int fd) override;
  // These map onto rename, link, unlink, mkdir, rmdir, stat, lstat, chmod and utimensat.
  int Rename(const Path& from, const Path& to) override;
  int Link(const Path& existing, const Path& name) override;
  int Unlink(const Path& path) override;
  int MakeDirectory(const Path& path, mode_t mode) override;
  int RemoveDirectory(const Path& path) override;
  int Status(const Path& path, struct stat* out) override;
  int LinkStatus(const Path& path, struct stat* out) override;
  int ChangeMode(const Path& path, mode_t mode) override;
  int SetTimes(const Path& path, const struct timespec times[2]) override;
  int SetLinkTimes(const Path& path, const struct timespec times[2]) override;
  // Leaves out "." and "..", and leaves `names` untouched when the directory cannot be opened.
  int ListDirectory(const Path& path, std::vector<std::string>* names) override;
  int SyncDirectory(const Path& path) override;
  // Follows symbolic links of the final component only, up to kMaxLinks hops.
  Path Followed(const Path& path) const override;

  // Device calls work like the file calls, except that DeviceOpen always adds O_CLOEXEC and
  // DeviceIoctl forwards to ioctl.
  int DeviceOpen(const Path& path, int flags) override;
  ssize_t DeviceRead(int fd, void* buffer, size_t size) override;
  ssize_t DeviceWrite(int fd, const void* buffer, size_t size) override;
  int DeviceIoctl(int fd, unsigned long request, void* argument) override;
  int DeviceClose(int fd) override;

 private:
  // Empty for the real appliance.
  std::string root_;
  // Empty selects syslog(3) rather than a capture file.
  std::string syslog_file_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_POSIX_ENV_H_
