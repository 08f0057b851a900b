// A simulated serial port ("ttyS1"): bytes written are appended to the file; the line
// set-up (the terminal requests: TCGETS, TCSETS, TCFLSH, ...) is skipped and succeeds,
// leaving the argument as it is.
#include <sys/ioctl.h>
#include <unistd.h>

#include "sim_device.h"

namespace vemo::platform {
namespace {

constexpr unsigned kTerminalRequestType = 'T';

class SimSerialPort : public SimDevice {
 public:
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    if (lseek(fd, 0, SEEK_END) < 0) {
      return -1;
    }
    return write(fd, buffer, size);
  }

  int Ioctl(int /*fd*/, unsigned long request, void* /*argument*/) override {
    return _IOC_TYPE(request) == kTerminalRequestType ? 0 : SimFail(ENOTTY);
  }
};

}  // namespace

std::unique_ptr<SimDevice> NewSimSerialPort() {
  return std::make_unique<SimSerialPort>();
}

}  // namespace vemo::platform
