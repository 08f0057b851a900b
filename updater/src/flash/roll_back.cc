/*
 * Rolls back a failed flash write. For each gPatchInfo entry marked need_update, it finds the
 * partition's record in pEntries, restores the partition from the backup directory using that
 * record's base and size, and then writes the record back into the flash directory. Unmarked
 * entries are skipped. The first failure returns -1 and leaves the later partitions as they are.
 */
#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/fis_entry_update.h"
#include "flash/planned_record.h"
#include "flash/restore_partition.h"
#include "updater/flash_write.h"
#include "updater/patch_info.h"

int UPDTRollBack(const FisEntry* pEntries, int count) {
  if (pEntries == nullptr || count <= 0) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  const std::string directory = BackupDirectory();
  // The table ends at kPatchTableSlots or at the first slot with a null partition, whichever comes
  // first.
  for (int i = 0; i < kPatchTableSlots && gPatchInfo[i].partition != nullptr; ++i) {
    const PatchInfo& entry = gPatchInfo[i];
    if (!entry.need_update) {
      vemo::Log(LOG_ERR, "%s: skip recoverying [%s]", __func__, entry.partition);
      continue;
    }
    const FisEntry* found = PlannedRecord(__func__, i, pEntries, count);
    if (found == nullptr) {
      return -1;
    }
    const FisEntry& record = *found;
    const char* device = SzUPDTGetDeviceByName(entry.partition);
    if (device == nullptr) {
      vemo::Log(LOG_ERR, "%s(%d): fail to get device path", __func__, __LINE__);
      return -1;
    }
    // The backup file holds the whole partition as the flash directory describes it.
    const std::string name(FisName(record));
    // The record's size is also passed as the number of bytes to copy.
    if (UPDTRestorePartition(__func__, directory.c_str(), name.c_str(), device,
                             FisFlashBase(record), FisSize(record), FisSize(record)) != 0) {
      return -1;
    }
    // The flash directory entry is rewritten only after the data, so a failed copy leaves the
    // entry unchanged.
    const FisEntryUpdate update =
        MakeFisEntryUpdate(name, FisFlashBase(record), FisSize(record), FisDataLength(record));
    if (VEMOMTDModifyFISEntry(gszDevMtdPartition, &update) != 0) {
      vemo::Log(LOG_ERR, "%s: VEMOMTDModifyFISEntry() fail", __func__);
      return -1;
    }
  }
  return 0;
}
