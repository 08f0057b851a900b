/*
 * Sends a FIS entry update to an MTD device through the VEMO_MTD_MODIFY_FIS_ENTRY ioctl. The
 * device name is resolved through the current environment and opened read-write. The ioctl works
 * on a local copy of the caller's struct.
 */
#include <fcntl.h>

#include <cerrno>
#include <string>

#include "core/log.h"
#include "platform/device.h"
#include "platform/mtd.h"
#include "updater/mtd.h"

int VEMOMTDModifyFISEntry(const char* szDevice, const FisEntryUpdate* pUpdate) {
  if (szDevice == nullptr || pUpdate == nullptr) {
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
  // Working on a copy leaves the caller's struct untouched when the name is cut short.
  FisEntryUpdate update = *pUpdate;
  // Forcing the last byte to NUL terminates the name even when the caller filled every byte.
  update.name[sizeof update.name - 1] = '\0';  // the kernel takes at most 15 characters
  if (device.Ioctl(VEMO_MTD_MODIFY_FIS_ENTRY, &update) != 0) {
    vemo::Log(LOG_ERR, "%s: Failed to set the mtd info of %s by ioctl, errno = %d\n", __func__,
              path.c_str(), errno);
    return -1;
  }
  return 0;
}
