/*
 * Decides whether one partition of a backup is still on the flash: the kernel's geometry must
 * equal the backup's offset and size, and then the device's bytes must equal the backup file's
 * bytes.
 */
#include "flash/backup_partition.h"

#include <cstdlib>
#include <string>

#include "flash/backup_directory.h"
#include "flash/mtd_geometry.h"
#include "updater/flash_write.h"

namespace {
constexpr size_t kCompareBlock = 131072;
}  // namespace

bool PartitionMatchesBackup(const char* szBackupDir, const BackupPartition& partition) {
  const MtdGeometry geometry = ReadMtdGeometry(partition.device);
  // A missing or unreadable device, or a moved or resized partition, fails here before any byte is
  // read.
  if (!geometry.present || !geometry.readable || geometry.offset != partition.offset ||
      geometry.size != partition.size) {
    return false;
  }
  const std::string file = BackupFile(szBackupDir, partition.name);
  return UPDTVerifyFile(file.c_str(), partition.device, std::atoll(partition.bytes), kCompareBlock,
                        nullptr) == 0;
}
