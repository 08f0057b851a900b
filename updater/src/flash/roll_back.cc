#include <string>

#include "core/log.h"
#include "flash/backup_directory.h"
#include "flash/fis_entry_update.h"
#include "flash/planned_record.h"
#include "platform/env.h"
#include "updater/flash_write.h"
#include "updater/patch_info.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTRollBack(const FisEntry* pEntries, int count) {
  using vemo::platform::ShellQuote;
  if (pEntries == nullptr || count <= 0) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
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
    if (VEMOMTDModifyPartitionSize(device, FisFlashBase(record), FisSize(record)) != 0) {
      vemo::Log(LOG_ERR, "%s: VEMOMTDModifyPartitionSize() fail", __func__);
      return -1;
    }
    if (VEMOMTDUnlockPartition(device) != 0) {
      vemo::Log(LOG_ERR, "%s: unlock [%s] fail", __func__, device);
      return -1;
    }
    vemo::Log(LOG_ERR, "%s:%d(%s) VEMOMTDErasePartition(%s)...", kSource, __LINE__, __func__,
              device);
    if (VEMOMTDErasePartition(device) != 0) {
      vemo::Log(LOG_ERR, "%s: VEMOMTDErasePartition() fail", __func__);
      return -1;
    }
    const std::string name(FisName(record));
    const std::string restore = ShellQuote(env->Program("/bin/dd")) +
                                " if=" + ShellQuote(BackupFile(name)) +
                                " of=" + ShellQuote(env->Resolve(device)) + " bs=131072";
    vemo::Log(LOG_ERR, "%s(%d): command=[%s]", __func__, __LINE__, restore.c_str());
    if (UPDTExecute(restore.c_str()) != 0) {
      return -1;
    }
    const FisEntryUpdate update =
        MakeFisEntryUpdate(name, FisFlashBase(record), FisSize(record), FisDataLength(record));
    if (VEMOMTDModifyFISEntry(gszDevMtdPartition, &update) != 0) {
      vemo::Log(LOG_ERR, "%s: VEMOMTDModifyFISEntry() fail", __func__);
      return -1;
    }
  }
  return 0;
}
