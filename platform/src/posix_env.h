// The real appliance's environment, and the base of the simulated one: appliance
// paths as they stand, host programs, syslog or its capture file, the host's statfs,
// clock, time zone call and kill(2).
#ifndef VEMO_PLATFORM_POSIX_ENV_H_
#define VEMO_PLATFORM_POSIX_ENV_H_

#include <string>

#include "platform/env.h"

namespace vemo::platform {

class PosixEnv : public Env {
 public:
  explicit PosixEnv(std::string syslog_file) : syslog_file_(std::move(syslog_file)) {}

  const std::string& Root() const override { return root_; }
  std::string Resolve(std::string_view path) const override;
  std::string Program(std::string_view path) const override;
  void Syslog(int priority, std::string_view text) override;
  int StatFs(const char* path, struct statfs* out) const override;
  long ApplianceCall(long number, long arg1, long arg2, long arg3) override;
  int System(const std::string& command) override;
  std::FILE* Popen(const std::string& command) override;
  time_t Now() const override;
  int SetKernelTimeZone(int minutes_west) override;
  int Signal(pid_t pid, int sig, PidSource source) override;

  int DeviceOpen(const std::string& path, int flags) override;
  ssize_t DeviceRead(int fd, void* buffer, size_t size) override;
  ssize_t DeviceWrite(int fd, const void* buffer, size_t size) override;
  int DeviceIoctl(int fd, unsigned long request, void* argument) override;
  int DeviceClose(int fd) override;

 protected:
  std::string root_;

 private:
  std::string syslog_file_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_POSIX_ENV_H_
