#include "core/log.h"
#include "updater/patch_info.h"

int ErrUPDTAdjustPartitionSize(PatchInfo* pTable, int count) {
  if (pTable == nullptr || count <= 0 || count > kPatchTableSlots) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error ", __func__, __LINE__);
    return -1;
  }
  // Balancing: every block an entry lacks comes from the entry with the most room.
  for (int i = 0; i < count; ++i) {
    while (pTable[i].balance < 0) {
      int donor = 0;
      for (int j = 0; j < count; ++j) {
        if (j != i && !UPDTIsConfigPartition(pTable[j].partition) &&
            pTable[j].balance > pTable[donor].balance) {
          donor = j;
        }
      }
      if (pTable[donor].balance < 1) {
        vemo::Log(LOG_ERR, "%s(%d): negative balance", __func__, __LINE__);
        return -1;
      }
      --pTable[donor].balance;
      --pTable[donor].delta;
      ++pTable[i].balance;
      ++pTable[i].delta;
    }
  }
  // Layout: each resized partition shifts the ones after it until the shift is
  // taken back; configuration partitions keep their places.
  int32_t shift = 0;
  for (int i = 0; i < kPatchTableSlots && pTable[i].partition != nullptr; ++i) {
    PatchInfo& entry = pTable[i];
    if (UPDTIsConfigPartition(entry.partition) || (entry.delta == 0 && shift == 0)) {
      continue;
    }
    entry.need_update = 1;
    entry.start += static_cast<uint32_t>(shift) * gEraseBlockSize;
    entry.size += static_cast<uint32_t>(entry.delta) * gEraseBlockSize;
    shift += entry.delta;
  }
  return 0;
}
