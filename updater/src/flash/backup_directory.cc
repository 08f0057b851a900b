/*
 * Builds the backup paths by joining strings onto gszPatchDirectory. While that array is still
 * empty, the directory is "/b@ckup" and a partition file is "/b@ckup/mtd_<name>".
 */
#include "flash/backup_directory.h"

#include "updater/flash_write.h"

char gszPatchDirectory[256] = {};

std::string BackupDirectory() {
  return std::string(gszPatchDirectory) + "/b@ckup";
}

std::string BackupFile(std::string_view directory, std::string_view partition) {
  return std::string(directory) + "/mtd_" + std::string(partition);
}

std::string BackupFile(std::string_view partition) {
  return BackupFile(BackupDirectory(), partition);
}

std::string BackupManifestFile(std::string_view directory) {
  return std::string(directory) + "/manifest";
}
