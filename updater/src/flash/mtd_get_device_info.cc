/*
 * Fills a caller's mtd_info_user from MEMGETINFO on a device opened read-only. It returns 0, or -1
 * after logging.
 */
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "platform/device.h"
#include "platform/mtd.h"
#include "updater/mtd.h"

int VEMOMTDGetDeviceInfo(const char* szDevice, mtd_info_user* pInfo, int cbInfo) {
  // `cbInfo` must cover a whole mtd_info_user, so a smaller buffer is refused before anything is
  // written.
  if (szDevice == nullptr || pInfo == nullptr || cbInfo < static_cast<int>(sizeof(mtd_info_user))) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", __func__, __LINE__);
    return -1;
  }
  // The struct is zeroed before the open, so a failed open leaves it all zeros.
  std::memset(pInfo, 0, sizeof(mtd_info_user));
  vemo::platform::UniqueDevice device(vemo::platform::Path::Appliance(szDevice), O_RDONLY);
  if (!device.ok()) {
    vemo::Log(LOG_ERR, "%s(%d): fail to open mtd device, errno = %d", __func__, __LINE__, errno);
    return -1;
  }
  if (device.Ioctl(MEMGETINFO, pInfo) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to get mtd size, errno = %d", __func__, __LINE__, errno);
    return -1;
  }
  return 0;
}
