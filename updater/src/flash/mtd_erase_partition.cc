#include "flash/mtd_device.h"
#include "updater/mtd.h"

int VEMOMTDErasePartition(const char* szDevice) {
  // One request for the whole partition.
  return MtdWholePartitionRequest(__func__, __LINE__, szDevice, MEMERASE,
                                  "Could not erase MTD device: %s, errno = %d\n");
}
