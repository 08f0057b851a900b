// The simulated devices: a regular file standing in for a device node, with the
// behaviour the appliance's kernel gives the program, and the faults of ".sim.conf".
//
// MTD partitions ("mtdN"): the file holds the partition's bytes; the geometry lives in
// "<root>/sys/class/mtd/mtdN/" (name, offset, size, erasesize as decimal lines, and
// the simulation's own "locked", "1" or "0", missing meaning "0"). Other devices are
// block devices ("md0"): BLKGETSIZE64 answers the file's length.
// Faults "fault.OP.DEV=N[,N...]" make the N-th call of OP on device DEV fail; the calls
// are counted per process (per instance of this class).
#ifndef VEMO_PLATFORM_SIM_DEVICES_H_
#define VEMO_PLATFORM_SIM_DEVICES_H_

#include <sys/types.h>

#include <map>
#include <string>

#include "sim_settings.h"

namespace vemo::platform {

class SimDevices {
 public:
  SimDevices(std::string root, const SimSettings* settings)
      : root_(std::move(root)), settings_(settings) {}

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
    std::string path;           // the file standing for the device
    std::string name;           // its base name ("mtd1")
    bool fail_write = false;    // the first write fails with EIO
    bool corrupt_read = false;  // the first read has its first byte inverted
  };

  // Counts one call of `op` on `device` and tells whether it is set to fail.
  bool Fault(const std::string& op, const std::string& device);
  std::string GeometryFile(const OpenDevice& device, const char* field) const;
  // Reads a decimal geometry value; false when the file is missing or not a number.
  bool Geometry(const OpenDevice& device, const char* field, unsigned long long* value) const;
  bool SetGeometry(const OpenDevice& device, const char* field, unsigned long long value) const;

  // BLKGETSIZE64 of a block device ("md0"): the file's length in bytes.
  int BlockSize(int fd, void* argument) const;
  int GetInfo(const OpenDevice& device, void* argument) const;
  int Erase(const OpenDevice& device, const void* argument) const;
  int ModifyPartition(const OpenDevice& device, const void* argument) const;
  int ModifyFisEntry(const OpenDevice& device, const void* argument) const;

  std::string root_;
  const SimSettings* settings_;
  std::map<std::string, int> calls_;  // "op.device" -> calls so far
  std::map<int, OpenDevice> open_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_DEVICES_H_
