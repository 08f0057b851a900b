/*
 * Chooses one of two flash layouts, junior or standard. It loads that layout's partition device
 * table and patch table into the shared globals and names the device that holds the flash
 * directory. It returns the number of patch table entries it loaded.
 */
#include <cstdio>
#include <cstring>

#include "updater/patch_info.h"

int UPDTInstallFlashLayout(int fJunior) {
  // Both tables are zeroed first, so any slot past the copied entries has a null partition, which
  // is where UPDTRollBack stops walking gPatchInfo.
  std::memset(gPartitionDevices, 0, sizeof gPartitionDevices);
  std::memset(gPatchInfo, 0, sizeof gPatchInfo);
  if (fJunior) {
    std::memcpy(gPartitionDevices, kJuniorPartitionDevices, sizeof kJuniorPartitionDevices);
    std::memcpy(gPatchInfo, kJuniorPatchInfo, sizeof kJuniorPatchInfo);
    std::snprintf(gszDevMtdPartition, sizeof gszDevMtdPartition, "%s", "/dev/mtd5");
    return 6;
  }
  std::memcpy(gPartitionDevices, kStandardPartitionDevices, sizeof kStandardPartitionDevices);
  std::memcpy(gPatchInfo, kStandardPatchInfo, sizeof kStandardPatchInfo);
  std::snprintf(gszDevMtdPartition, sizeof gszDevMtdPartition, "%s", "/dev/mtd7");
  return 8;
}
