// One kind of simulated device: what the appliance's kernel does with the writes and
// requests on a device whose node is stood in for by a regular file. The device
// simulation (sim_devices.h) opens the file, applies the faults common to every kind
// (open, write, corrupt) and hands the rest to the device's kind, chosen by base name:
// flash partitions "mtdN" (sim_flash.cc), the BIOS driver "vemobios" (sim_bios.cc),
// serial ports "ttySN" (sim_serial_port.cc) and block devices, any other name
// (sim_block_device.cc).
#ifndef VEMO_PLATFORM_SIM_DEVICE_H_
#define VEMO_PLATFORM_SIM_DEVICE_H_

#include <sys/types.h>

#include <cerrno>
#include <memory>
#include <string>

#include "sim_settings.h"

namespace vemo::platform {

class SimDevice {
 public:
  virtual ~SimDevice() = default;

  // write(2) on the device's descriptor `fd`; by default the bytes go to the file at
  // the descriptor's position.
  virtual ssize_t Write(int fd, const void* buffer, size_t size);

  // ioctl(2) on the device's descriptor `fd`: the request's result, or -1 with errno
  // (ENOTTY for a request the device does not know).
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
};

// Sets errno to `error` and returns -1.
inline int SimFail(int error) {
  errno = error;
  return -1;
}

// The flash partition `name` ("mtd1") held in the file `path`, with its geometry beneath
// "<root>/sys/class/mtd/<name>/"; its request faults are counted in `faults`.
std::unique_ptr<SimDevice> NewSimFlash(std::string root, std::string path, std::string name,
                                       SimFaults* faults);

// A block device whose size is the length of its file.
std::unique_ptr<SimDevice> NewSimBlockDevice();

// The BIOS driver, whose requests are logged to the file `path`; the standby query
// answers the setting "standby" of `settings`.
std::unique_ptr<SimDevice> NewSimBios(std::string path, const SimSettings* settings);

// A serial port: written bytes are appended to its file; line set-up does nothing.
std::unique_ptr<SimDevice> NewSimSerialPort();

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_DEVICE_H_
