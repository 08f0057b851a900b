/*
 * Writes every partition marked for update in the patch table to flash. The table is counted and
 * the partitions are resized when the plan needs it. Each marked entry is then resized in the
 * kernel, written and verified in up to three attempts, and recorded in the flash directory.
 * Progress goes to the caller's sink as bytes written plus bytes verified, so each image counts
 * twice. The first failure stops the whole patch with -1.
 */
#include <string>

#include "core/log.h"
#include "flash/fis_entry_update.h"
#include "flash/flash_write_count.h"
#include "updater/flash_write.h"
#include "updater/patch_info.h"

namespace {

constexpr char kSource[] = "updater";
constexpr int kAttempts = 3;
constexpr size_t kWriteBlock = 16384;
constexpr size_t kVerifyBlock = 8192;

// One attempt at unlocking, erasing, writing and verifying a partition.
bool WriteAttempt(const PatchInfo& entry, const char* device, ssize_t attempt,
                  FlashWriteCount* progress) {
  // Each attempt unlocks and erases again, so a retry never writes over what a failed attempt left
  // behind.
  if (VEMOMTDUnlockPartition(device) != 0) {
    vemo::Log(LOG_ERR, "%s: unlock [%s] fail", "UPDTDoPatch", device);
    return false;
  }
  vemo::Log(LOG_ERR, "%s:%d(%s) Try to Erase MTD Partition(%s), [%zd/%d]...", kSource, __LINE__,
            "UPDTDoPatch", device, attempt, kAttempts);
  if (VEMOMTDErasePartition(device) != 0) {
    vemo::Log(LOG_ERR, "%s: VEMOMTDErasePartition() fail", "UPDTDoPatch");
    return false;
  }
  const std::string image = std::string(gszPatchDirectory) + "/" + entry.file;
  vemo::Log(LOG_ERR, "%s:%d(%s) Try to Write MTD Partition(%s), [%zd/%d]...", kSource, __LINE__,
            "UPDTDoPatch", device, attempt, kAttempts);
  if (UPDTCopyFile(image.c_str(), device, entry.data_length, kWriteBlock, progress) != 0) {
    return false;
  }
  vemo::Log(LOG_ERR, "%s:%d(%s) Try to Verify MTD Partition(%s), [%zd/%d]...", kSource, __LINE__,
            "UPDTDoPatch", device, attempt, kAttempts);
  return UPDTVerifyFile(image.c_str(), device, entry.data_length, kVerifyBlock, progress) == 0;
}

}  // namespace

int UPDTDoPatch(const FisEntry* pEntries, int count, FlashProgress* pProgress) {
  if (pEntries == nullptr || count <= 0) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  int entries = 0;
  // The table ends at the first slot with no partition name, or after kPatchTableSlots slots.
  while (entries < kPatchTableSlots && gPatchInfo[entries].partition != nullptr) {
    ++entries;
  }
  if (UPDTNeedResize(gPatchInfo, entries)) {
    vemo::Log(LOG_ERR, "%s(%d): NEED RESIZE THE PARTITION", __func__, __LINE__);
    if (ErrUPDTAdjustPartitionSize(gPatchInfo, entries) != 0) {
      vemo::Log(LOG_ERR, "%s(%d): fail to resize", __func__, __LINE__);
      return -1;
    }
  }
  FlashWriteCount progress{pProgress, 0, 0};
  for (int i = 0; i < entries; ++i) {
    if (gPatchInfo[i].need_update) {
      // Both the write and the verify are handed `progress`, so each image's bytes count twice;
      // e.g. marked images of 100 and 300 bytes give a total of 800.
      progress.total += 2 * uint64_t{gPatchInfo[i].data_length};
    }
  }
  uint64_t done_before = 0;  // bytes of the marked entries before this one
  for (int i = 0; i < entries; ++i) {
    const PatchInfo& entry = gPatchInfo[i];
    if (!entry.need_update) {
      vemo::Log(LOG_ERR, "%s: skip updating [%s]", __func__, entry.partition);
      continue;
    }
    const char* device = SzUPDTGetDeviceByName(entry.partition);
    if (device == nullptr) {
      vemo::Log(LOG_ERR, "%s(%d): fail to get device path", __func__, __LINE__);
      return -1;
    }
    // The partition's start and size are set from the plan before the first attempt.
    if (VEMOMTDModifyPartitionSize(device, entry.start, entry.size) != 0) {
      vemo::Log(LOG_ERR, "%s: VEMOMTDModifyPartitionSize() fail", __func__);
      return -1;
    }
    bool written = false;
    for (ssize_t attempt = 0; attempt < kAttempts && !written; ++attempt) {
      // Rewinding to the bytes of the earlier entries drops whatever a failed attempt had counted;
      // in the example above, every attempt of the second entry restarts at 200 of 800.
      progress.done = done_before;
      ReportFlashWrite(&progress);
      written = WriteAttempt(entry, device, attempt, &progress);
    }
    if (!written) {
      vemo::Log(LOG_ERR, "%s:%d(%s) Try to Update [%s] %zd counts failed ...", kSource, __LINE__,
                __func__, device, static_cast<ssize_t>(kAttempts));
      return -1;
    }
    const FisEntryUpdate update =
        MakeFisEntryUpdate(entry.partition, entry.start, entry.size, entry.data_length);
    // The flash directory entry is updated only after a verified write, with the image's length as
    // its data length.
    if (VEMOMTDModifyFISEntry(gszDevMtdPartition, &update) != 0) {
      vemo::Log(LOG_ERR, "%s: VEMOMTDModifyFISEntry() fail", __func__);
      return -1;
    }
    vemo::Log(LOG_ERR, "%s: Finish updating [%s]", __func__, entry.partition);
    // Advances by both passes of this entry, matching the total.
    done_before += 2 * uint64_t{entry.data_length};
  }
  return 0;
}
