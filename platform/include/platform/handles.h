// Owned descriptors and streams, closed when they go out of scope.
#ifndef VEMO_PLATFORM_HANDLES_H_
#define VEMO_PLATFORM_HANDLES_H_

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace vemo::platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) {
      close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct FileCloser {
  // A close whose result matters is made explicitly (reset or release and fclose).
  void operator()(std::FILE* file) const { std::fclose(file); }  // NOLINT(cert-err33-c)
};

// A stdio stream closed at scope exit; call reset() (or release() and fclose) where
// the result of closing matters.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

struct PipeCloser {
  void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// A command's output stream from popen, closed with pclose (which waits for the
// command) at scope exit.
using UniquePipe = std::unique_ptr<std::FILE, PipeCloser>;

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_HANDLES_H_
