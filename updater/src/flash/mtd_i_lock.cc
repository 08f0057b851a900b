/*
 * Locks or unlocks a whole partition, as fLock chooses, with one MEMLOCK or MEMUNLOCK request.
 */
#include "flash/mtd_device.h"
#include "updater/mtd.h"

int VEMOMTDILock(const char* szDevice, int fLock) {
  return MtdWholePartitionRequest(__func__, __LINE__, szDevice, fLock ? MEMLOCK : MEMUNLOCK,
                                  "Could not lock/unlock MTD device: %s, errno = %d\n");
}
