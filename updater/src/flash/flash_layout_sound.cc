/*
 * Checks that the flash directory records of the patch table's partitions describe a layout that
 * can be erased and written. Each record needs a size and a base and size on whole erase blocks,
 * and it must not overlap another planned record. The kernel's geometry for the partition must
 * also be readable and block-aligned. The checks run in table order and stop at the first fault.
 */
#include "flash/flash_layout_sound.h"

#include <strings.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "flash/mtd_geometry.h"

namespace {

// The records of the patch table's partitions, in table order.
std::vector<const FisEntry*> PlannedRecords(const FisEntry* pEntries, int count) {
  std::vector<const FisEntry*> records;
  for (int i = 0; i < kPatchTableSlots && gPatchInfo[i].partition != nullptr; ++i) {
    for (int r = 0; r < count; ++r) {
      // Only the first record of each name is taken, matched case-insensitively; a partition with
      // no record is left out, so it is not checked here.
      if (strcasecmp(std::string(FisName(pEntries[r])).c_str(), gPatchInfo[i].partition) == 0) {
        records.push_back(&pEntries[r]);
        break;
      }
    }
  }
  return records;
}

// Whether the kernel's geometry of the partition `name` can be read and places it on
// whole erase blocks (logged when not).
bool GeometryInWholeBlocks(const std::string& name) {
  const char* device = SzUPDTGetDeviceByName(name.c_str());
  // An unknown name gets a default-constructed geometry, so it is judged by that geometry's
  // readable flag.
  const MtdGeometry geometry = device != nullptr ? ReadMtdGeometry(device) : MtdGeometry();
  if (!geometry.readable) {
    vemo::Log(LOG_ERR, "%s(%d): geometry of [%s] cannot be read", "UPDTInitPatchInfo", __LINE__,
              name.c_str());
    return false;
  }
  // A zero size counts as a fault, as any misalignment does.
  if (geometry.size == 0 || geometry.offset % gEraseBlockSize != 0 ||
      geometry.size % gEraseBlockSize != 0) {
    vemo::Log(LOG_ERR, "%s(%d): geometry of [%s] is not a whole number of erase blocks",
              "UPDTInitPatchInfo", __LINE__, name.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool FlashLayoutSound(const FisEntry* pEntries, int count) {
  const std::vector<const FisEntry*> records = PlannedRecords(pEntries, count);
  for (size_t a = 0; a < records.size(); ++a) {
    const std::string name(FisName(*records[a]));
    if (FisSize(*records[a]) == 0) {
      vemo::Log(LOG_ERR, "%s(%d): partition [%s] has no size", "UPDTInitPatchInfo", __LINE__,
                name.c_str());
      return false;
    }
    if (FisFlashBase(*records[a]) % gEraseBlockSize != 0 ||
        FisSize(*records[a]) % gEraseBlockSize != 0) {
      vemo::Log(LOG_ERR, "%s(%d): partition [%s] is not aligned to the erase block",
                "UPDTInitPatchInfo", __LINE__, name.c_str());
      return false;
    }
    if (!GeometryInWholeBlocks(name)) {
      return false;
    }
    const uint64_t start = FisFlashBase(*records[a]);
    const uint64_t end = start + FisSize(*records[a]);
    // Each pair is compared only once, the later record against the earlier one.
    for (size_t b = a + 1; b < records.size(); ++b) {
      const uint64_t other_start = FisFlashBase(*records[b]);
      const uint64_t other_end = other_start + FisSize(*records[b]);
      // Spans are half-open, so records that only touch do not overlap: [0x20000, 0x40000) and
      // [0x40000, 0x60000) pass.
      if (start < other_end && other_start < end) {
        vemo::Log(LOG_ERR, "%s(%d): partition [%s] overlaps [%s]", "UPDTInitPatchInfo", __LINE__,
                  name.c_str(), std::string(FisName(*records[b])).c_str());
        return false;
      }
    }
  }
  return true;
}
