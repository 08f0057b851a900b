/*
 * Changes an MTD partition's start and size through the VEMO_MTD_MODIFY_PARTITION ioctl. The
 * device name is resolved through the current environment and opened read-write.
 */
#include <fcntl.h>

#include <cerrno>
#include <string>

#include "core/log.h"
#include "platform/device.h"
#include "platform/mtd.h"
#include "updater/mtd.h"

int VEMOMTDModifyPartitionSize(const char* szDevice, uint32_t start, uint32_t size) {
  if (szDevice == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", __func__, __LINE__);
    return -1;
  }
  const std::string path = vemo::platform::Env::Current()->Resolve(szDevice);
  vemo::platform::UniqueDevice device(path, O_RDWR);
  if (!device.ok()) {
    vemo::Log(LOG_ERR, "%s(%d): fail to open mtd device %s, errno = %d", __func__, __LINE__,
              path.c_str(), errno);
    return -1;
  }
  // The ioctl takes two 32-bit words, start first and size second, e.g. {0x40000, 0x20000}.
  uint32_t request[2] = {start, size};
  if (device.Ioctl(VEMO_MTD_MODIFY_PARTITION, request) != 0) {
    vemo::Log(LOG_ERR, "Failed to set the mtd info of %s by ioctl, errno = %d\n", path.c_str(),
              errno);
    return -1;
  }
  return 0;
}
