#include "flash/backup_directory.h"

#include "updater/flash_write.h"

char gszPatchDirectory[256] = {};

std::string BackupDirectory() {
  return std::string(gszPatchDirectory) + "/b@ckup";
}

std::string BackupFile(std::string_view partition) {
  return BackupDirectory() + "/mtd_" + std::string(partition);
}
