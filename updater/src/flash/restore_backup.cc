#include <cstdlib>
#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/backup_partition.h"
#include "updater/flash_backup.h"
#include "updater/flash_write.h"

namespace {

constexpr size_t kRestoreBlock = 131072;

// Gives the partition its backup's geometry and writes the backup file into it.
bool Restore(const char* szBackupDir, const BackupPartition& p) {
  const char* operation = "UPDTRestoreBackup";
  vemo::Log(LOG_ERR, "%s(%d): restore [%s] on %s", operation, __LINE__, p.name, p.device);
  if (VEMOMTDModifyPartitionSize(p.device, p.offset, p.size) != 0) {
    vemo::Log(LOG_ERR, "%s: VEMOMTDModifyPartitionSize() fail", operation);
    return false;
  }
  if (VEMOMTDUnlockPartition(p.device) != 0) {
    vemo::Log(LOG_ERR, "%s: unlock [%s] fail", operation, p.device);
    return false;
  }
  if (VEMOMTDErasePartition(p.device) != 0) {
    vemo::Log(LOG_ERR, "%s: VEMOMTDErasePartition() fail", operation);
    return false;
  }
  const std::string file = BackupFile(szBackupDir, p.name);
  return UPDTCopyFile(file.c_str(), p.device, std::atoll(p.bytes), kRestoreBlock) == 0;
}

}  // namespace

int UPDTRestoreBackup(const char* szBackupDir, const BackupManifest* pManifest, int* pOutcomes) {
  if (szBackupDir == nullptr || pManifest == nullptr || pOutcomes == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, "restore_backup", __LINE__);
    return -1;
  }
  for (int i = 0; i < pManifest->count; ++i) {
    const BackupPartition& p = pManifest->partitions[i];
    if (PartitionMatchesBackup(szBackupDir, p)) {
      pOutcomes[i] = BACKUP_UNCHANGED;
    } else {
      gFlashBytesTotal = 0;  // a restore is not part of the flash write's progress
      pOutcomes[i] = Restore(szBackupDir, p) ? BACKUP_RESTORED : BACKUP_FAILED;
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
