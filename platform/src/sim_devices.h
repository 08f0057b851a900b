// The simulated devices: a regular file standing in for a device node, with the
// behaviour the appliance's kernel gives the program (sim_device.h lists the kinds),
// and the faults of ".sim.conf" that every kind shares: "fault.open.DEV" (the N-th
// opening fails with EIO), "fault.write.DEV" (the first write on the N-th write-only
// opening fails with EIO) and "fault.corrupt.DEV" (the first read on the N-th
// read-only opening has its first byte inverted).
#ifndef VEMO_PLATFORM_SIM_DEVICES_H_
#define VEMO_PLATFORM_SIM_DEVICES_H_

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

#include "sim_device.h"
#include "sim_settings.h"

namespace vemo::platform {

class SimDevices {
 public:
  SimDevices(std::string root, const SimSettings* settings)
      : root_(std::move(root)), settings_(settings), faults_(settings) {}

  // Whether `fd` is a descriptor of a simulated device.
  bool Owns(int fd) const { return open_.count(fd) != 0; }

  // The device calls on a simulated device; results and errno as the system calls.
  // `path` names an existing regular file.
  int Open(const std::string& path, int flags);
  ssize_t Read(int fd, void* buffer, size_t size);
  ssize_t Write(int fd, const void* buffer, size_t size);
  int Ioctl(int fd, unsigned long request, void* argument);
  int Close(int fd);

 private:
  struct OpenDevice {
    std::unique_ptr<SimDevice> kind;
    bool fail_write = false;    // the first write fails with EIO
    bool corrupt_read = false;  // the first read has its first byte inverted
  };

  // The kind of the device `name` ("mtd1", "vemobios", "ttyS1", "md0") held in `path`.
  std::unique_ptr<SimDevice> Kind(const std::string& path, const std::string& name);

  std::string root_;
  const SimSettings* settings_;
  SimFaults faults_;
  std::map<int, OpenDevice> open_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_DEVICES_H_
