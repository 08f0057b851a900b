/*
 * Erases a whole MTD device. The name is resolved through the current environment and opened
 * read-write. MEMGETINFO gives the device size, and MEMERASE is sent over the range from 0 to that
 * size.
 */
#include <fcntl.h>

#include <cerrno>
#include <string>

#include "core/log.h"
#include "platform/device.h"
#include "platform/mtd.h"
#include "updater/mtd.h"

int VEMOMTDErasePartition(const char* szDevice) {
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
  mtd_info_user info{};
  if (device.Ioctl(MEMGETINFO, &info) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): Could not get MTD device info for %s, errno = %d", __func__,
              __LINE__, path.c_str(), errno);
    return -1;
  }
  // The range starts at offset 0 and runs for the full reported size; a 0x20000-byte device erases
  // 0 to 0x1FFFF.
  erase_info_user range{0, info.size};
  if (device.Ioctl(MEMERASE, &range) != 0) {
    vemo::Log(LOG_ERR, "Could not erase MTD device: %s, errno = %d\n", path.c_str(), errno);
    return -1;
  }
  return 0;
}
