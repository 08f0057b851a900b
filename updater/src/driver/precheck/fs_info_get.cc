/*
 * Looks up szMountPath in the mount table and copies its device, mount point, type and options,
 * each cut to its field's size.
 */
#include <cstdio>
#include <cstring>

#include "driver/precheck/mount_table.h"
#include "updater/precheck.h"

int VEMOFsInfoGet(const char* szMountPath, VEMO_FS_INFO* pInfo) {
  if (szMountPath == nullptr || pInfo == nullptr) {
    return -1;
  }
  int found = 0;
  // The last entry of a mount point is the mount that is seen there.
  const int opened = vemo::updater::ForEachMount([&](const mntent& entry) {
    if (std::strcmp(entry.mnt_dir, szMountPath) == 0) {
      std::snprintf(pInfo->szDevPath, sizeof pInfo->szDevPath, "%s", entry.mnt_fsname);
      std::snprintf(pInfo->szMountPath, sizeof pInfo->szMountPath, "%s", entry.mnt_dir);
      std::snprintf(pInfo->szFsType, sizeof pInfo->szFsType, "%s", entry.mnt_type);
      std::snprintf(pInfo->szOptions, sizeof pInfo->szOptions, "%s", entry.mnt_opts);
      found = 1;
    }
    // Visiting continues past a match, so a later entry for the same point overwrites the earlier
    // one.
    return true;
  });
  // The result is -1 when the table cannot be opened, otherwise 1 if the point is mounted, else 0.
  return opened != 0 ? -1 : found;
}
