// The simulated BIOS driver "vemobios": every request appends one line to the file, the
// request code ("0x%08x"), a blank and the argument bytes in hexadecimal. The standby
// query answers the setting "standby" (default 1); a Super I/O register read answers
// the value most recently written to that register in the log, else 0.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/bios.h"
#include "platform/handles.h"
#include "sim_device.h"

namespace vemo::platform {
namespace {

constexpr int kDefaultStandby = 1;

std::string Hex(const void* bytes, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<const unsigned char*>(bytes)[i]);
    text += pair;
  }
  return text;
}

std::string RequestCode(unsigned long request) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(request));
  return code;
}

class SimBios : public SimDevice {
 public:
  SimBios(std::string path, const SimSettings* settings)
      : path_(std::move(path)), settings_(settings) {}

  int Ioctl(int /*fd*/, unsigned long request, void* argument) override {
    switch (request) {
      case VEMO_BIOS_GET_STANDBY:
        return Log(request, nullptr, 0) ? Standby() : SimFail(EIO);
      case VEMO_BIOS_SET_POWER_ON_SCHEDULE:
      case VEMO_BIOS_WRITE_SUPERIO:
      case VEMO_BIOS_SET_HW_STATUS:
        if (argument == nullptr) {
          return SimFail(EFAULT);
        }
        return Log(request, argument, _IOC_SIZE(request)) ? 0 : SimFail(EIO);
      case VEMO_BIOS_READ_SUPERIO:
        return argument == nullptr ? SimFail(EFAULT) : ReadSuperIo(argument);
      default:
        return SimFail(ENOTTY);
    }
  }

 private:
  // Appends the request's line to the log in one write.
  bool Log(unsigned long request, const void* argument, size_t size) const {
    const std::string line = RequestCode(request) + " " + Hex(argument, size) + "\n";
    UniqueFd fd(open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    return fd.get() >= 0 &&
           write(fd.get(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

  int Standby() const {
    std::optional<std::string> value = settings_->Get("standby");
    return value ? std::atoi(value->c_str()) : kDefaultStandby;
  }

  int ReadSuperIo(void* argument) const {
    VEMO_BIOS_SUPERIO_REGISTER reg;
    std::memcpy(&reg, argument, sizeof reg);
    const uint8_t value = LastWritten(reg);
    if (!Log(VEMO_BIOS_READ_SUPERIO, &reg, sizeof reg)) {
      return SimFail(EIO);
    }
    reg.value = value;
    std::memcpy(argument, &reg, sizeof reg);
    return 0;
  }

  // The value of the log's last write to the register of `reg`, else 0.
  uint8_t LastWritten(const VEMO_BIOS_SUPERIO_REGISTER& reg) const {
    const std::string prefix = RequestCode(VEMO_BIOS_WRITE_SUPERIO) + " " + Hex(&reg, 2);
    uint8_t value = 0;
    std::ifstream log(path_);
    std::string line;
    while (std::getline(log, line)) {
      if (line.size() == prefix.size() + 2 && line.compare(0, prefix.size(), prefix) == 0) {
        value = static_cast<uint8_t>(std::strtoul(line.c_str() + prefix.size(), nullptr, 16));
      }
    }
    return value;
  }

  std::string path_;
  const SimSettings* settings_;
};

}  // namespace

std::unique_ptr<SimDevice> NewSimBios(std::string path, const SimSettings* settings) {
  return std::make_unique<SimBios>(std::move(path), settings);
}

}  // namespace vemo::platform
