/*
 * Gives 1 when the stored configuration sync time differs from timeExpected, 0 when they are
 * equal, and -1 when it cannot be read.
 */
#include "core/bdb.h"

int VLIBCBdbIsNeedToRebuild(VEMO_BDB* pDb, int32_t timeExpected) {
  int32_t timeSync = 0;
  if (VLIBCBdbConfSyncTimeGet(pDb, &timeSync) != 0) {
    return -1;
  }
  return timeSync != timeExpected ? 1 : 0;
}
