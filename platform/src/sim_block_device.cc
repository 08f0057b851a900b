// A simulated block device ("md0"): BLKGETSIZE64 answers the length of its file.
#include <linux/fs.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "sim_device.h"

namespace vemo::platform {
namespace {

class SimBlockDevice : public SimDevice {
 public:
  int Ioctl(int fd, unsigned long request, void* argument) override {
    if (request != BLKGETSIZE64) {
      return SimFail(ENOTTY);
    }
    if (argument == nullptr) {
      return SimFail(EFAULT);
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
      return -1;
    }
    const uint64_t bytes = static_cast<uint64_t>(st.st_size);
    std::memcpy(argument, &bytes, sizeof bytes);
    return 0;
  }
};

}  // namespace

std::unique_ptr<SimDevice> NewSimBlockDevice() {
  return std::make_unique<SimBlockDevice>();
}

}  // namespace vemo::platform
