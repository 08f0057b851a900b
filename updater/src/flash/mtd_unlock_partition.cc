/*
 * Unlocks a whole partition by calling VEMOMTDILock with fLock 0.
 */
#include "updater/mtd.h"

int VEMOMTDUnlockPartition(const char* szDevice) {
  return VEMOMTDILock(szDevice, 0);
}
