// An owned device descriptor opened through the platform layer and closed through it
// when it goes out of scope.
#ifndef VEMO_PLATFORM_DEVICE_H_
#define VEMO_PLATFORM_DEVICE_H_

#include <string>
#include <utility>

#include "platform/env.h"

namespace vemo::platform {

class UniqueDevice {
 public:
  // A handle that holds no device.
  UniqueDevice() : env_(Env::Current()), fd_(-1) {}
  // Opens the resolved device path `path` through the current environment; check ok().
  UniqueDevice(const Path& path, int flags)
      : env_(Env::Current()), fd_(env_->DeviceOpen(path, flags)) {}
  UniqueDevice(UniqueDevice&& other) noexcept
      : env_(other.env_), fd_(std::exchange(other.fd_, -1)) {}
  UniqueDevice& operator=(UniqueDevice&& other) noexcept {
    if (this != &other) {
      Close();
      env_ = other.env_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueDevice(const UniqueDevice&) = delete;
  UniqueDevice& operator=(const UniqueDevice&) = delete;
  ~UniqueDevice() { Close(); }

  bool ok() const { return fd_ >= 0; }
  ssize_t Read(void* buffer, size_t size) { return env_->DeviceRead(fd_, buffer, size); }
  ssize_t Write(const void* buffer, size_t size) { return env_->DeviceWrite(fd_, buffer, size); }
  int Ioctl(unsigned long request, void* argument) {
    return env_->DeviceIoctl(fd_, request, argument);
  }

 private:
  void Close() {
    if (fd_ >= 0) {
      env_->DeviceClose(std::exchange(fd_, -1));
    }
  }

  Env* env_;
  int fd_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_DEVICE_H_
