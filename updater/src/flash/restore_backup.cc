/*
 * Restores each partition of a checked manifest whose flash differs from its backup, and records
 * per partition whether it was unchanged, restored or failed. A second pass compares again every
 * partition not already failed and marks any mismatch as failed. Any failure makes the call return
 * -1 with a write error set.
 */
#include <cstdlib>

#include "core/log.h"
#include "flash/backup_partition.h"
#include "flash/restore_partition.h"
#include "updater/flash_backup.h"

int UPDTRestoreBackup(const char* szBackupDir, const BackupManifest* pManifest, int* pOutcomes) {
  if (szBackupDir == nullptr || pManifest == nullptr || pOutcomes == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, "restore_backup", __LINE__);
    return -1;
  }
  // pOutcomes must hold pManifest->count entries. The byte count to copy comes from the manifest's
  // bytes text, parsed with atoll.
  for (int i = 0; i < pManifest->count; ++i) {
    const BackupPartition& p = pManifest->partitions[i];
    if (PartitionMatchesBackup(szBackupDir, p)) {
      pOutcomes[i] = BACKUP_UNCHANGED;
    } else {
      // A failed restore does not stop the loop, so the remaining partitions are still tried.
      pOutcomes[i] = UPDTRestorePartition(__func__, szBackupDir, p.name, p.device, p.offset, p.size,
                                          std::atoll(p.bytes)) == 0
                         ? BACKUP_RESTORED
                         : BACKUP_FAILED;
    }
  }
  // Every partition is compared again once all are written: on the flash they share, a
  // partition written in its old place must not have touched another.
  int result = 0;
  for (int i = 0; i < pManifest->count; ++i) {
    if (pOutcomes[i] != BACKUP_FAILED &&
        !PartitionMatchesBackup(szBackupDir, pManifest->partitions[i])) {
      pOutcomes[i] = BACKUP_FAILED;
    }
    if (pOutcomes[i] == BACKUP_FAILED) {
      vemo::Log(LOG_ERR, "%s(%d): [%s] does not match its backup", __func__, __LINE__,
                pManifest->partitions[i].name);
      result = -1;
    }
  }
  if (result != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, "restore_backup", __LINE__);
  }
  return result;
}
