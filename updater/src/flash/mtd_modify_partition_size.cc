/*
 * Sets a partition's start offset and size through the VEMO_MTD_MODIFY_PARTITION ioctl.
 */
#include <cerrno>
#include <string>

#include "core/log.h"
#include "flash/mtd_device.h"
#include "updater/mtd.h"

int VEMOMTDModifyPartitionSize(const char* szDevice, uint32_t start, uint32_t size) {
  std::string path;
  vemo::platform::UniqueDevice device = OpenMtdForChange(__func__, __LINE__, szDevice, &path);
  if (!device.ok()) {
    return -1;
  }
  // The ioctl takes two 32-bit words: the start first, then the size.
  uint32_t request[2] = {start, size};
  if (device.Ioctl(VEMO_MTD_MODIFY_PARTITION, request) != 0) {
    vemo::Log(LOG_ERR, "Failed to set the mtd info of %s by ioctl, errno = %d\n", path.c_str(),
              errno);
    return -1;
  }
  return 0;
}
