/*
 * Reports backup and flash-write steps as 'P' percentages through UPDTSetProgress.
 */
#include "driver/status/flash_progress_records.h"

#include "updater/status_files.h"

namespace vemo::updater {

void FlashProgressRecords::PartitionSaved(int index) {
  UPDTSetProgress('P', 30 + 5 * index);
}

void FlashProgressRecords::FlashWritten(uint64_t done, uint64_t total) {
  // 40 × done is taken before dividing: done 1 of total 4 gives 60 + 40 / 4 = 70.
  UPDTSetProgress('P', static_cast<int>(60 + 40 * done / total));
}

}  // namespace vemo::updater
