/*
 * Counts the manifest partitions that no longer match the backup, so 0 means the flash still holds
 * the whole backup; null arguments set a bad-parameter error and return -1.
 */
#include "core/log.h"
#include "flash/backup_partition.h"
#include "updater/flash_backup.h"

int UPDTCompareWithBackup(const char* szBackupDir, const BackupManifest* pManifest) {
  if (szBackupDir == nullptr || pManifest == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, "compare_with_backup", __LINE__);
    return -1;
  }
  int differing = 0;
  for (int i = 0; i < pManifest->count; ++i) {
    differing += PartitionMatchesBackup(szBackupDir, pManifest->partitions[i]) ? 0 : 1;
  }
  return differing;
}
