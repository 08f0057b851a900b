// The simulated appliance: appliance paths live beneath a root directory, whose files
// are on a simulated disk (sim_disk.h), stand-ins beneath the root replace the
// appliance's programs, signals reach only the processes the root knows, and ".sim.conf"
// sets free space, faults and the clock.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "beneath_root.h"
#include "platform/errno_name.h"
#include "platform/files.h"
#include "posix_env.h"
#include "sim_devices.h"
#include "sim_disk.h"
#include "sim_settings.h"

namespace vemo::platform {
namespace {

constexpr long kFlashBufferCall = 405;
constexpr unsigned long kSimBlockSize = 4096;

// Whether a program would act on the host's system or processes: those run in a root
// only as stand-ins. Spellings such as "//sbin" or "/bin/../sbin" count as well.
bool ActsOnHost(std::string_view path) {
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  for (std::string_view dir : {"/usr/vemo/", "/usr/local/", "/sbin/", "/usr/sbin/"}) {
    if (normal.compare(0, dir.size(), dir) == 0) {
      return true;
    }
  }
  return normal == "/usr/bin/killall";
}

// A local time "YYYY-MM-DD HH:MM" as a time; false when `text` is not one.
bool ParseLocalTime(const std::string& text, time_t* out) {
  struct tm local = {};
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%n", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &consumed) != 5 ||
      static_cast<size_t>(consumed) != text.size() || local.tm_mon < 1 || local.tm_mon > 12 ||
      local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour < 0 || local.tm_hour > 23 ||
      local.tm_min < 0 || local.tm_min > 59) {
    return false;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;  // as the zone has it on that day
  *out = mktime(&local);
  return *out != static_cast<time_t>(-1);
}

class SimulatedEnv : public PosixEnv {
 public:
  SimulatedEnv(std::string root, std::string syslog_file)
      : PosixEnv(std::move(syslog_file), std::move(root)),
        settings_(SimSettings::Load(Root() + "/.sim.conf")),
        devices_(Root(), &settings_),
        disk_(Root(), settings_) {}

  std::string Resolve(std::string_view path) const override {
    if (path.empty() || path[0] != '/') {
      return std::string(path);
    }
    return ResolveBeneathRoot(Root(), path, false);
  }

  Path Followed(const Path& path) const override {
    const std::string& host = path.str();
    if (!BeneathRoot(host)) {
      return path;  // a host path: the host's links are the host's business
    }
    return Path::Host(
        ResolveBeneathRoot(Root(), std::string_view(host).substr(Root().size()), true));
  }

  // The operations that follow a last component that is a link follow it beneath the
  // root; a path whose links cannot be followed fails with the resolution's errno.
  int FileOpen(const Path& path, int flags, mode_t mode) override {
    return Follow(path, [&](const Path& p) { return disk_.Open(path, p, flags, mode); });
  }
  int Status(const Path& path, struct stat* out) override {
    return Follow(path, [&](const Path& p) { return PosixEnv::Status(p, out); });
  }
  int ChangeMode(const Path& path, mode_t mode) override {
    return Follow(path, [&](const Path& p) { return disk_.ChangeMode(p, mode); });
  }
  int SetTimes(const Path& path, const struct timespec times[2]) override {
    return Follow(path, [&](const Path& p) { return PosixEnv::SetTimes(p, times); });
  }
  int ListDirectory(const Path& path, std::vector<std::string>* names) override {
    return Follow(path, [&](const Path& p) { return PosixEnv::ListDirectory(p, names); });
  }
  int SyncDirectory(const Path& path) override {
    return Follow(path, [&](const Path& p) { return disk_.SyncDirectory(p); });
  }

  // The operations on names act on the name in its folder, the folder's own links
  // followed beneath the root: a path made with Path::Child below a link still names
  // the root's file, never the host's.
  int Rename(const Path& from, const Path& to) override {
    return Named(from, [&](const Path& f) {
      return Named(to, [&](const Path& t) { return disk_.Rename(f, t); });
    });
  }
  int Link(const Path& existing, const Path& name) override {
    return Named(existing, [&](const Path& e) {
      return Named(name, [&](const Path& n) { return disk_.Link(e, n); });
    });
  }
  int Unlink(const Path& path) override {
    return Named(path, [&](const Path& p) { return disk_.Unlink(p); });
  }
  int MakeDirectory(const Path& path, mode_t mode) override {
    return Named(path, [&](const Path& p) { return disk_.MakeDirectory(p, mode); });
  }
  int RemoveDirectory(const Path& path) override {
    return Named(path, [&](const Path& p) { return disk_.RemoveDirectory(p); });
  }
  int LinkStatus(const Path& path, struct stat* out) override {
    return Named(path, [&](const Path& p) { return PosixEnv::LinkStatus(p, out); });
  }
  int SetLinkTimes(const Path& path, const struct timespec times[2]) override {
    return Named(path, [&](const Path& p) { return PosixEnv::SetLinkTimes(p, times); });
  }

  // Changes of files on the simulated disk keep what a power cut would bring back, and
  // fail as its faults say.
  ssize_t FileRead(int fd, void* buffer, size_t size) override {
    return disk_.Read(fd, buffer, size);
  }
  ssize_t FileWrite(int fd, const void* buffer, size_t size) override {
    return disk_.Write(fd, buffer, size);
  }
  ssize_t FileReadAt(int fd, void* buffer, size_t size, off_t offset) override {
    return disk_.ReadAt(fd, buffer, size, offset);
  }
  ssize_t FileWriteAt(int fd, const void* buffer, size_t size, off_t offset) override {
    return disk_.WriteAt(fd, buffer, size, offset);
  }
  int FileSync(int fd) override { return disk_.Sync(fd); }
  int FileTruncate(int fd, off_t length) override { return disk_.Truncate(fd, length); }
  int FileChangeMode(int fd, mode_t mode) override { return disk_.ChangeMode(fd, mode); }
  int FileChangeOwner(int fd, uid_t uid, gid_t gid) override {
    return disk_.ChangeOwner(fd, uid, gid);
  }
  int FileClose(int fd) override { return disk_.Close(fd); }

  std::string Program(std::string_view path) const override {
    if (path.empty() || path[0] != '/') {
      return std::string(path);
    }
    const Path standin = Followed(Path::Host(Resolve(path)));
    if (IsProgram(standin) || ActsOnHost(path)) {
      return standin.str();
    }
    return std::string(path);
  }

  int StatFs(const char* path, struct statfs* out) const override {
    if (statfs(Followed(Path::Host(Resolve(path))).c_str(), out) != 0) {
      return -1;
    }
    // The longest "free./DIR" that holds the path sets the space available.
    std::string_view best;
    const std::string* bytes = nullptr;
    for (const auto& [key, value] : settings_.All()) {
      if (key.compare(0, 5, "free.") != 0) {
        continue;
      }
      std::string_view dir = std::string_view(key).substr(5);
      if (IsWithin(path, dir) && dir.size() > best.size()) {
        best = dir;
        bytes = &value;
      }
    }
    if (bytes != nullptr) {
      unsigned long long available = std::strtoull(bytes->c_str(), nullptr, 10);
      out->f_bsize = kSimBlockSize;
      out->f_frsize = kSimBlockSize;
      out->f_bavail = available / kSimBlockSize;
      out->f_bfree = out->f_bavail;
      out->f_blocks = out->f_bavail;
    }
    return 0;
  }

  long ApplianceCall(long number, long arg1, long /*arg2*/, long /*arg3*/) override {
    if (number != kFlashBufferCall) {
      errno = ENOSYS;
      return -1;
    }
    std::optional<std::string> fault = settings_.Get(arg1 == 1 ? "fault.reserve" : "fault.release");
    int error = fault ? ErrnoFromName(*fault) : 0;
    if (error != 0) {
      errno = error;
      return -1;
    }
    return 0;
  }

  time_t Now() const override {
    std::optional<std::string> now = settings_.Get("now");
    time_t time = 0;
    return now && ParseLocalTime(*now, &time) ? time : PosixEnv::Now();
  }

  int SetKernelTimeZone(int /*minutes_west*/) override { return 0; }

  int Signal(pid_t pid, int sig, PidSource source) override {
    if (pid <= 0) {
      errno = EINVAL;
      return -1;
    }
    // Without its own ps the listing was the host's: its pids are no business of a root.
    if (source == PidSource::kPsListing && !IsProgram(Followed(Path::Host(Resolve("/bin/ps"))))) {
      errno = EPERM;
      return -1;
    }
    return PosixEnv::Signal(pid, sig, source);
  }

  // A device path that resolves to a regular file is simulated; anything else (a
  // device node) is used for real.
  int DeviceOpen(const Path& path, int flags) override {
    const Path followed = Followed(path);
    struct stat st;
    if (stat(followed.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      return devices_.Open(followed.str(), flags);
    }
    return PosixEnv::DeviceOpen(followed, flags);
  }

  ssize_t DeviceRead(int fd, void* buffer, size_t size) override {
    return devices_.Owns(fd) ? devices_.Read(fd, buffer, size)
                             : PosixEnv::DeviceRead(fd, buffer, size);
  }

  ssize_t DeviceWrite(int fd, const void* buffer, size_t size) override {
    return devices_.Owns(fd) ? devices_.Write(fd, buffer, size)
                             : PosixEnv::DeviceWrite(fd, buffer, size);
  }

  int DeviceIoctl(int fd, unsigned long request, void* argument) override {
    return devices_.Owns(fd) ? devices_.Ioctl(fd, request, argument)
                             : PosixEnv::DeviceIoctl(fd, request, argument);
  }

  int DeviceClose(int fd) override {
    return devices_.Owns(fd) ? devices_.Close(fd) : PosixEnv::DeviceClose(fd);
  }

 private:
  bool BeneathRoot(const std::string& host) const {
    const std::string& root = Root();
    return host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
           host[root.size()] == '/';
  }

  // Runs `operation` on `path` with its last link followed beneath the root.
  template <typename Operation>
  int Follow(const Path& path, Operation operation) {
    const Path followed = Followed(path);
    if (followed.empty() && !path.empty()) {
      return -1;  // errno from the resolution
    }
    return operation(followed);
  }

  // Runs `operation` on the name of `path` in its folder, the folder followed beneath
  // the root.
  template <typename Operation>
  int Named(const Path& path, Operation operation) {
    const std::string& host = path.str();
    const std::string_view name = path.Name();
    if (!BeneathRoot(host) || name.empty() || name == "." || name == "..") {
      return operation(path);
    }
    const Path folder = Followed(path.Parent());
    if (folder.empty()) {
      return -1;  // errno from the resolution
    }
    return operation(folder.Child(name));
  }
  // Whether the followed path `path` is a regular file this process may execute (asked
  // of the host directly: this environment need not be the process's current one).
  static bool IsProgram(const Path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  }

  SimSettings settings_;
  SimDevices devices_;
  SimDisk disk_;
};

}  // namespace

std::unique_ptr<Env> NewSimulatedEnv(std::string root, std::string syslog_file) {
  return std::make_unique<SimulatedEnv>(std::move(root), std::move(syslog_file));
}

}  // namespace vemo::platform
