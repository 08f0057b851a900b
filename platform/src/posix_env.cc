#include "posix_env.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/handles.h"

namespace vemo::platform {
namespace {

const char* PriorityName(int priority) {
  static const char* const kNames[] = {"emerg",   "alert",  "crit", "err",
                                       "warning", "notice", "info", "debug"};
  return kNames[LOG_PRI(priority)];
}

}  // namespace

std::string PosixEnv::Resolve(std::string_view path) const {
  return std::string(path);
}

std::string PosixEnv::Program(std::string_view path) const {
  return std::string(path);
}

void PosixEnv::Syslog(int priority, std::string_view text) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
  }
  if (syslog_file_.empty()) {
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

int PosixEnv::System(const std::string& command) {
  std::fflush(nullptr);
  return std::system(command.c_str());
}

std::FILE* PosixEnv::Popen(const std::string& command) {
  std::fflush(nullptr);
  return popen(command.c_str(), "re");
}

time_t PosixEnv::Now() const {
  return time(nullptr);
}

int PosixEnv::SetKernelTimeZone(int minutes_west) {
  const struct timezone zone = {minutes_west, 0};
  return settimeofday(nullptr, &zone);
}

int PosixEnv::Signal(pid_t pid, int sig, PidSource /*source*/) {
  return kill(pid, sig);
}

int PosixEnv::DeviceOpen(const std::string& path, int flags) {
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

std::unique_ptr<Env> NewApplianceEnv(std::string syslog_file) {
  return std::make_unique<PosixEnv>(std::move(syslog_file));
}

}  // namespace vemo::platform
