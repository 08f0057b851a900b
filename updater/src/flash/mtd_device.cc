/*
 * Holds the two steps that the partition-changing operations share: opening an MTD device
 * read-write with logging, and issuing one ioctl over a whole partition. MtdWholePartitionRequest
 * calls OpenMtdForChange, reads the partition size with MEMGETINFO and then sends its request over
 * that range.
 */
#include "flash/mtd_device.h"

#include <fcntl.h>

#include <cerrno>

#include "core/log.h"

vemo::platform::UniqueDevice OpenMtdForChange(const char* operation, int line, const char* szDevice,
                                              std::string* path) {
  if (szDevice == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", operation, line);
    return vemo::platform::UniqueDevice();
  }
  const vemo::platform::Path resolved = vemo::platform::Path::Appliance(szDevice);
  *path = resolved.str();
  vemo::platform::UniqueDevice device(resolved, O_RDWR);
  if (!device.ok()) {
    vemo::Log(LOG_ERR, "%s(%d): fail to open mtd device %s, errno = %d", operation, line,
              path->c_str(), errno);
  }
  return device;
}

int MtdWholePartitionRequest(const char* operation, int line, const char* szDevice,
                             unsigned long request, const char* failure_format) {
  std::string path;
  vemo::platform::UniqueDevice device = OpenMtdForChange(operation, line, szDevice, &path);
  if (!device.ok()) {
    return -1;
  }
  mtd_info_user info{};
  if (device.Ioctl(MEMGETINFO, &info) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): Could not get MTD device info for %s, errno = %d", operation, line,
              path.c_str(), errno);
    return -1;
  }
  // The range runs from offset 0 for info.size bytes, so erase, lock and unlock each cover the
  // full partition.
  erase_info_user range{0, info.size};
  if (device.Ioctl(request, &range) != 0) {
    // `failure_format` must take the path first and then errno.
    vemo::Log(LOG_ERR, failure_format, path.c_str(), errno);
    return -1;
  }
  return 0;
}
