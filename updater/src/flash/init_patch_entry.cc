/*
 * Resets a patch entry to the partition's current record and leaves it unmarked for update.
 * Balance is the partition's whole blocks minus the blocks its data fills; e.g. a size of 0x40000,
 * data of 0x25000 and blocks of 0x10000 give 4 − 3 = 1.
 */
#include "flash/erase_blocks.h"
#include "updater/patch_info.h"

void UPDTInitPatchEntry(PatchInfo* pEntry, const FisEntry* pRecord) {
  pEntry->start = FisFlashBase(*pRecord);
  pEntry->size = FisSize(*pRecord);
  pEntry->data_length = FisDataLength(*pRecord);
  pEntry->balance = gEraseBlockSize == 0
                        ? 0
                        : static_cast<int32_t>(pEntry->size / gEraseBlockSize) -
                              static_cast<int32_t>(EraseBlocksFor(pEntry->data_length));
  pEntry->delta = 0;
  pEntry->need_update = 0;
}
