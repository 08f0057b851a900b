// A partition of a complete backup beside the flash: whether the flash still holds it.
#ifndef VEMO_UPDATER_BACKUP_PARTITION_H_
#define VEMO_UPDATER_BACKUP_PARTITION_H_

#include "updater/flash_backup.h"

// Whether the partition's geometry (offset and size as the kernel shows them) is the
// backup's and its device holds the backup file's bytes. The comparison writes no
// progress record.
bool PartitionMatchesBackup(const char* szBackupDir, const BackupPartition& partition);

#endif  // VEMO_UPDATER_BACKUP_PARTITION_H_
