// The update flow's account of the flash work in the progress file: 'P' 30 + 5 × the
// index of the partition the backup has just saved, and 'P' 60 + 40 × done / total
// after every block that the flash write writes or reads back.
#ifndef VEMO_UPDATER_FLASH_PROGRESS_RECORDS_H_
#define VEMO_UPDATER_FLASH_PROGRESS_RECORDS_H_

#include <cstdint>

#include "driver/status/progress_file.h"
#include "updater/flash_progress.h"

namespace vemo::updater {

// Writes the records with UPDTSetProgress, through one descriptor of the progress file
// held open for the object's lifetime.
class FlashProgressRecords final : public FlashProgress {
 public:
  void PartitionSaved(int index) override;
  void FlashWritten(uint64_t done, uint64_t total) override;

 private:
  ProgressFileHold hold_;
};

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_FLASH_PROGRESS_RECORDS_H_
