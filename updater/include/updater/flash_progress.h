// How the flash work tells whoever started it how far it got: the backup after every
// partition saved, the write and its verification after every block. The flash code
// knows nothing of progress records; the update flow hands it a FlashProgress that
// writes them.
#ifndef VEMO_UPDATER_FLASH_PROGRESS_H_
#define VEMO_UPDATER_FLASH_PROGRESS_H_

#include <cstdint>

class FlashProgress {
 public:
  virtual ~FlashProgress() = default;

  // Partition `index` of the flash directory (from 0, in the records' order) is saved
  // in the backup.
  virtual void PartitionSaved(int index) = 0;

  // The flash write has written or read back `done` of its `total` bytes (total > 0,
  // done <= total).
  virtual void FlashWritten(uint64_t done, uint64_t total) = 0;
};

// The flash write's count of bytes: every byte of the partitions marked for writing is
// written once and read back once. After every block, and when an attempt starts again
// from the bytes done before its partition, the count goes to `sink` (nothing is told
// while the sink is null or the total 0).
struct FlashWriteCount {
  FlashProgress* sink;
  uint64_t total;
  uint64_t done;
};

#endif  // VEMO_UPDATER_FLASH_PROGRESS_H_
