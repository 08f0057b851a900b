// Where the backup of the flash partitions lives: the directory "b@ckup" of the patch
// directory (a host path), one file "mtd_<partition name>" per partition and the
// manifest "manifest" that makes the backup complete.
#ifndef VEMO_UPDATER_BACKUP_DIRECTORY_H_
#define VEMO_UPDATER_BACKUP_DIRECTORY_H_

#include <string>
#include <string_view>

// The backup directory of the patch directory gszPatchDirectory.
std::string BackupDirectory();

// The backup file of the partition named `partition`, in the backup directory
// `directory` or in that of gszPatchDirectory.
std::string BackupFile(std::string_view directory, std::string_view partition);
std::string BackupFile(std::string_view partition);

// The manifest of the backup directory `directory`.
std::string BackupManifestFile(std::string_view directory);

#endif  // VEMO_UPDATER_BACKUP_DIRECTORY_H_
