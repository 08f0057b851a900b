/*
 * Implements PosixEnv by passing nearly every call straight to the matching host POSIX or Linux
 * call, with paths used as they stand and the host's errno as the failure report. The exceptions
 * add behaviour of their own. Syslog goes to syslog(3) or to a capture file, and ApplianceCall
 * makes raw system calls only in builds for the appliance kernel. ListDirectory drops the dot
 * entries, and Followed resolves symbolic links step by step through ReadLink.
 */
#include "posix_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "beneath_root.h"
#include "platform/handles.h"
#include "read_link.h"

namespace vemo::platform {
namespace {

// LOG_PRI masks off the facility and leaves 0..7, which indexes the eight names; LOG_USER|LOG_ERR
// gives 3, "err".
const char* PriorityName(int priority) {
  static const char* const kNames[] = {"emerg",   "alert",  "crit", "err",
                                       "warning", "notice", "info", "debug"};
  return kNames[LOG_PRI(priority)];
}

}  // namespace

// In this class an appliance path is the host path unchanged, and root_ is not applied.
std::string PosixEnv::Resolve(std::string_view path) const {
  return std::string(path);
}

std::string PosixEnv::Program(std::string_view path) const {
  return std::string(path);
}

// One trailing newline is dropped so each message is one line; the capture file gets "name TAB
// text NEWLINE", such as "warning\tdisk full\n".
void PosixEnv::Syslog(int priority, std::string_view text) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
  }
  if (syslog_file_.empty()) {
    // "%.*s" bounds the string_view, which has no terminator, and keeps any '%' in the text
    // literal.
    syslog(priority, "%.*s", static_cast<int>(text.size()), text.data());
    return;
  }
  std::string line = PriorityName(priority);
  line += '\t';
  line += text;
  line += '\n';
  // One write of the whole line on an O_APPEND descriptor keeps lines of concurrent
  // processes (the programs and their children) whole.
  UniqueFd fd(open(syslog_file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  // The file is opened anew on every message, and a failed open drops the message.
  if (fd.get() >= 0) {
    ssize_t written = write(fd.get(), line.data(), line.size());
    (void)written;  // a lost diagnostic line has nowhere else to be reported
  }
}

int PosixEnv::StatFs(const char* path, struct statfs* out) const {
  return statfs(path, out);
}

long PosixEnv::ApplianceCall(long number, long arg1, long arg2, long arg3) {
#if defined(VEMO_APPLIANCE_KERNEL)
  // On the appliance kernel the numbers go straight to syscall(2).
  return syscall(number, arg1, arg2, arg3);
#else
  // The numbers can mean other calls on this host's kernel: never make them here.
  (void)number;
  (void)arg1;
  (void)arg2;
  (void)arg3;
  errno = ENOSYS;
  return -1;
#endif
}

// Flushing every stdio stream first makes output this process has buffered appear before the
// command's.
int PosixEnv::System(const std::string& command) {
  std::fflush(nullptr);
  // The one entry to the shell: callers quote every value that could come from outside.
  return std::system(command.c_str());  // NOLINT(cert-env33-c)
}

std::FILE* PosixEnv::Popen(const std::string& command) {
  std::fflush(nullptr);
  // Reads the command's standard output; "e" marks the pipe descriptor close-on-exec.
  return popen(command.c_str(), "re");  // NOLINT(cert-env33-c): as System
}

time_t PosixEnv::Now() const {
  return time(nullptr);
}

// A null time argument makes settimeofday set only the kernel time zone, with no daylight-saving
// type.
int PosixEnv::SetKernelTimeZone(int minutes_west) {
  const struct timezone zone = {minutes_west, 0};
  return settimeofday(nullptr, &zone);
}

// The pid source makes no difference here.
int PosixEnv::Signal(pid_t pid, int sig, PidSource /*source*/) {
  return kill(pid, sig);
}

// Flags pass unchanged, so close-on-exec is the caller's choice, as File::Open and
// File::OpenInherited make it.
int PosixEnv::FileOpen(const Path& path, int flags, mode_t mode) {
  return open(path.c_str(), flags, mode);
}

ssize_t PosixEnv::FileRead(int fd, void* buffer, size_t size) {
  return read(fd, buffer, size);
}

ssize_t PosixEnv::FileWrite(int fd, const void* buffer, size_t size) {
  return write(fd, buffer, size);
}

// pread and pwrite leave the descriptor's file offset where it was.
ssize_t PosixEnv::FileReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return pread(fd, buffer, size, offset);
}

ssize_t PosixEnv::FileWriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  return pwrite(fd, buffer, size, offset);
}

off_t PosixEnv::FileSeek(int fd, off_t offset, int whence) {
  return lseek(fd, offset, whence);
}

int PosixEnv::FileSync(int fd) {
  return fsync(fd);
}

int PosixEnv::FileTruncate(int fd, off_t length) {
  return ftruncate(fd, length);
}

int PosixEnv::FileStatus(int fd, struct stat* out) {
  return fstat(fd, out);
}

int PosixEnv::FileChangeMode(int fd, mode_t mode) {
  return fchmod(fd, mode);
}

int PosixEnv::FileChangeOwner(int fd, uid_t uid, gid_t gid) {
  return fchown(fd, uid, gid);
}

int PosixEnv::FileLock(int fd, int operation) {
  return flock(fd, operation);
}

int PosixEnv::FileClose(int fd) {
  return close(fd);
}

int PosixEnv::Rename(const Path& from, const Path& to) {
  return rename(from.c_str(), to.c_str());
}

int PosixEnv::Link(const Path& existing, const Path& name) {
  return link(existing.c_str(), name.c_str());
}

int PosixEnv::Unlink(const Path& path) {
  return unlink(path.c_str());
}

int PosixEnv::MakeDirectory(const Path& path, mode_t mode) {
  return mkdir(path.c_str(), mode);
}

int PosixEnv::RemoveDirectory(const Path& path) {
  return rmdir(path.c_str());
}

int PosixEnv::Status(const Path& path, struct stat* out) {
  return stat(path.c_str(), out);
}

int PosixEnv::LinkStatus(const Path& path, struct stat* out) {
  return lstat(path.c_str(), out);
}

int PosixEnv::ChangeMode(const Path& path, mode_t mode) {
  return chmod(path.c_str(), mode);
}

// times[0] is the access time and times[1] the modification time; a final symbolic link is
// followed here, while SetLinkTimes changes the link itself.
int PosixEnv::SetTimes(const Path& path, const struct timespec times[2]) {
  return utimensat(AT_FDCWD, path.c_str(), times, 0);
}

int PosixEnv::SetLinkTimes(const Path& path, const struct timespec times[2]) {
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The unique_ptr closes the directory on every return. `names` is cleared only once the directory
// opens, so a failed open leaves it as it was. Names come in readdir order, unsorted.
int PosixEnv::ListDirectory(const Path& path, std::vector<std::string>* names) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
  if (!dir) {
    return -1;
  }
  names->clear();
  // readdir returns null both at the end and on error, so errno is zeroed first and alone tells
  // the two apart.
  errno = 0;
  while (const struct dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names->emplace_back(name);
    }
  }
  return errno == 0 ? 0 : -1;
}

// An fsync on the directory's own descriptor makes its entry changes durable; O_DIRECTORY makes a
// non-directory fail.
int PosixEnv::SyncDirectory(const Path& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() < 0 ? -1 : fsync(fd.get());
}

// Follows only the final component, for up to kMaxLinks hops. A missing path or a non-link ends
// the walk, and that path is returned as it stands. A cut target gives the empty Path. Running out
// of hops gives the empty Path with ELOOP.
Path PosixEnv::Followed(const Path& path) const {
  std::string current = path.str();
  for (int links = 0; links < kMaxLinks; ++links) {
    std::string link;
    if (!ReadLink(current, &link)) {
      if (errno == ENAMETOOLONG) {
        return Path();
      }
      return Path::Host(std::move(current));  // not a link, or nothing there: as it stands
    }
    // An absolute target replaces the path, and a relative one is taken from the link's directory:
    // "/a/b" linking to "c" becomes "/a/c", and linking to "/d" becomes "/d".
    current = !link.empty() && link.front() == '/' ? link
                                                   : Path::Host(current).Parent().Child(link).str();
  }
  errno = ELOOP;
  return Path();
}

// Unlike FileOpen, device descriptors are always close-on-exec.
int PosixEnv::DeviceOpen(const Path& path, int flags) {
  return open(path.c_str(), flags | O_CLOEXEC);
}

ssize_t PosixEnv::DeviceRead(int fd, void* buffer, size_t size) {
  return read(fd, buffer, size);
}

ssize_t PosixEnv::DeviceWrite(int fd, const void* buffer, size_t size) {
  return write(fd, buffer, size);
}

int PosixEnv::DeviceIoctl(int fd, unsigned long request, void* argument) {
  return ioctl(fd, request, argument);
}

int PosixEnv::DeviceClose(int fd) {
  return close(fd);
}

// No root is passed, so the environment is the real appliance's.
std::unique_ptr<Env> NewApplianceEnv(std::string syslog_file) {
  return std::make_unique<PosixEnv>(std::move(syslog_file));
}

}  // namespace vemo::platform
