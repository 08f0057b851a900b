// Where the backup of the flash partitions lives: the directory "b@ckup" of the patch
// directory (a host path), one file "mtd_<partition name>" per partition.
#ifndef VEMO_UPDATER_BACKUP_DIRECTORY_H_
#define VEMO_UPDATER_BACKUP_DIRECTORY_H_

#include <string>
#include <string_view>

#include "updater/flash_write.h"

inline std::string BackupDirectory() {
  return std::string(gszPatchDirectory) + "/b@ckup";
}

inline std::string BackupFile(std::string_view partition) {
  return BackupDirectory() + "/mtd_" + std::string(partition);
}

#endif  // VEMO_UPDATER_BACKUP_DIRECTORY_H_
