/*
 * Builds the patch plan from the flash directory records. The erase block size comes from the
 * directory partition's device and the span of the flash images from the records. The layout is
 * checked before each patch table slot is planned. Each slot's image file decides whether the
 * partition is rewritten, kept as it stands, or the whole plan fails. The images planned for
 * writing must fit in the span's erase blocks.
 */
#include <strings.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "core/log.h"
#include "flash/boot_loader_current.h"
#include "flash/erase_blocks.h"
#include "flash/flash_layout_sound.h"
#include "flash/planned_record.h"
#include "platform/files.h"
#include "updater/patch_info.h"

namespace {

constexpr char kBootLoaderImage[] = "RedBoot.msys";

// The flash span of the images: from the kernel's flash base to the end of the flash
// directory partition; 0 when the records give none.
uint32_t FlashSpan(const FisEntry* pEntries, int count) {
  uint32_t directory_base = 0;
  uint32_t directory_size = 0;
  uint32_t kernel_base = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name(FisName(pEntries[i]));
    if (strcasecmp(name.c_str(), "FIS Directory") == 0) {
      directory_base = FisFlashBase(pEntries[i]);
      directory_size = FisSize(pEntries[i]);
    } else if (strcasecmp(name.c_str(), "zImage") == 0) {
      kernel_base = FisFlashBase(pEntries[i]);
    }
  }
  // Also covers a missing kernel or directory record, since both bases then stay 0.
  if (kernel_base >= directory_base || directory_size == 0) {
    vemo::Log(LOG_ERR, "%s(%d): ulAddrMtd7 = %lx, ulAddrMtd0 = %lx, ulSizeMtd7 = %lx",
              "UPDTInitPatchInfo", __LINE__, static_cast<unsigned long>(directory_base),
              static_cast<unsigned long>(kernel_base), static_cast<unsigned long>(directory_size));
    return 0;
  }
  // E.g. a kernel at 0x40000 and a directory at 0x7E0000 of size 0x20000 give 0x7A0000 + 0x20000 =
  // 0x7C0000.
  return directory_base - kernel_base + directory_size;
}

}  // namespace

int UPDTInitPatchInfo(const FisEntry* pEntries, int count) {
  if (pEntries == nullptr || count <= 0) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  const char* directory = SzUPDTGetDeviceByName("FIS Directory");
  mtd_info_user info{};
  if (directory == nullptr || VEMOMTDGetDeviceInfo(directory, &info, sizeof info) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to get device info", __func__, __LINE__);
    return -1;
  }
  // Set before the layout check and before any block count, since both divide by it.
  gEraseBlockSize = info.erasesize;
  if (gEraseBlockSize == 0) {
    vemo::Log(LOG_ERR, "%s(%d): gEraseBlockSize == 0", __func__, __LINE__);
    return -1;
  }
  gFlashSize = FlashSpan(pEntries, count);
  if (gFlashSize == 0) {
    vemo::Log(LOG_ERR, "%s(%d): flashsize == 0", __func__, __LINE__);
    return -1;
  }
  vemo::Log(LOG_ERR, "flashsize = 0x%08X, eraseblock = 0x%08X", gFlashSize, gEraseBlockSize);
  if (!FlashLayoutSound(pEntries, count)) {
    return -1;
  }

  uint64_t total_blocks = 0;
  for (int i = 0; i < kPatchTableSlots && gPatchInfo[i].partition != nullptr; ++i) {
    PatchInfo& entry = gPatchInfo[i];
    const FisEntry* record = PlannedRecord(__func__, i, pEntries, count);
    if (record == nullptr) {
      return -1;
    }
    uint64_t blocks = 0;
    struct stat st;
    if (vemo::platform::StatFile(vemo::platform::Path::Host(entry.file), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
      vemo::Log(LOG_ERR, "%s(%d): file [%s] not included in the patch package ", __func__, __LINE__,
                entry.file);
      // A partition with no image file keeps its current content and is not written.
      UPDTInitPatchEntry(&entry, record);
    } else if (st.st_size == 0) {
      // Nothing to write: erasing the partition for it would only lose its content.
      vemo::Log(LOG_ERR, "%s(%d): file [%s] is empty", __func__, __LINE__, entry.file);
      return -1;
    } else if (std::string(entry.file) == kBootLoaderImage && BootLoaderIsCurrent(entry.file)) {
      vemo::Log(LOG_ERR, "Skipping %s due to the checksum matches", entry.file);
      UPDTInitPatchEntry(&entry, record);
    } else {
      const uint64_t image_size = static_cast<uint64_t>(st.st_size);
      blocks = EraseBlocksFor(image_size);
      entry.data_length = static_cast<uint32_t>(image_size);
      entry.size = FisSize(*record);
      entry.start = FisFlashBase(*record);
      // Balance goes negative when the image needs more blocks than the partition has; e.g. 5
      // blocks into a 4-block partition give −1.
      entry.balance = static_cast<int32_t>(static_cast<int64_t>(entry.size / gEraseBlockSize) -
                                           static_cast<int64_t>(blocks));
      entry.delta = 0;
      entry.need_update = 1;
      total_blocks += blocks;
    }
    vemo::Log(LOG_ERR,
              "PATCHINFO: part[%s] file[%s] start = [0x%08X] size[0x%d] datalen=[0x%08lX] "
              "nblock[%d] balance[%d] fneedupdate[%d]",
              entry.partition, entry.file, entry.start, static_cast<int>(entry.size),
              static_cast<unsigned long>(entry.data_length), static_cast<int>(blocks),
              entry.balance, static_cast<int>(entry.need_update));
  }
  // E.g. a span of 0x7C0000 with blocks of 0x10000 allows 124 blocks in all across the images
  // marked for update.
  if (total_blocks > gFlashSize / gEraseBlockSize) {
    vemo::Log(LOG_ERR, "%s(%d): the binary size exceeds flash size limit(total = %d)", __func__,
              __LINE__, static_cast<int>(total_blocks));
    return -1;
  }
  return 0;
}
