/*
 * Sends a flash directory entry update to a device through the VEMO_MTD_MODIFY_FIS_ENTRY ioctl. It
 * works on a copy of the caller's update.
 */
#include <cerrno>
#include <string>

#include "core/log.h"
#include "flash/mtd_device.h"
#include "updater/mtd.h"

int VEMOMTDModifyFISEntry(const char* szDevice, const FisEntryUpdate* pUpdate) {
  // Only pUpdate is checked here; a null device is caught inside OpenMtdForChange.
  if (pUpdate == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", __func__, __LINE__);
    return -1;
  }
  std::string path;
  vemo::platform::UniqueDevice device = OpenMtdForChange(__func__, __LINE__, szDevice, &path);
  if (!device.ok()) {
    return -1;
  }
  // The copy lets the name be forced to end in a terminator without changing the caller's struct.
  FisEntryUpdate update = *pUpdate;
  update.name[sizeof update.name - 1] = '\0';  // the kernel takes at most 15 characters
  if (device.Ioctl(VEMO_MTD_MODIFY_FIS_ENTRY, &update) != 0) {
    vemo::Log(LOG_ERR, "%s: Failed to set the mtd info of %s by ioctl, errno = %d\n", __func__,
              path.c_str(), errno);
    return -1;
  }
  return 0;
}
