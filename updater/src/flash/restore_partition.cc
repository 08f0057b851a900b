/*
 * Puts one partition back from its backup file. Unlock and erase each take their range from
 * MEMGETINFO, which is why they come after the geometry change: they act on the size the device
 * reports once that change is made. The copy's result becomes the function's result.
 */
#include "flash/restore_partition.h"

#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "updater/flash_write.h"

namespace {
constexpr char kSource[] = "updater";
constexpr size_t kRestoreBlock = 131072;
}  // namespace

int UPDTRestorePartition(const char* operation, const char* szBackupDir, const char* szName,
                         const char* szDevice, uint32_t offset, uint32_t size, long long bytes) {
  vemo::Log(LOG_ERR, "%s(%d): restore [%s] on %s", operation, __LINE__, szName, szDevice);
  if (VEMOMTDModifyPartitionSize(szDevice, offset, size) != 0) {
    vemo::Log(LOG_ERR, "%s: VEMOMTDModifyPartitionSize() fail", operation);
    return -1;
  }
  if (VEMOMTDUnlockPartition(szDevice) != 0) {
    vemo::Log(LOG_ERR, "%s: unlock [%s] fail", operation, szDevice);
    return -1;
  }
  vemo::Log(LOG_ERR, "%s:%d(%s) VEMOMTDErasePartition(%s)...", kSource, __LINE__, operation,
            szDevice);
  if (VEMOMTDErasePartition(szDevice) != 0) {
    vemo::Log(LOG_ERR, "%s: VEMOMTDErasePartition() fail", operation);
    return -1;
  }
  const std::string file = BackupFile(szBackupDir, szName);
  // No progress count is kept, so UPDTCopyFile gets null.
  return UPDTCopyFile(file.c_str(), szDevice, bytes, kRestoreBlock, nullptr);
}
