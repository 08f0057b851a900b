/*
 * Returns 1 when any of the first `count` patch entries has a negative balance. A null table gives
 * 0.
 */
#include "updater/patch_info.h"

int UPDTNeedResize(const PatchInfo* pTable, int count) {
  for (int i = 0; pTable != nullptr && i < count; ++i) {
    if (pTable[i].balance < 0) {
      return 1;
    }
  }
  return 0;
}
