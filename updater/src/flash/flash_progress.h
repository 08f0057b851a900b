// The flash write's progress record.
#ifndef VEMO_UPDATER_FLASH_PROGRESS_H_
#define VEMO_UPDATER_FLASH_PROGRESS_H_

#include <cstdint>

// Writes 'P' 60 + 40 × done / total of the flash write (nothing while the total is 0).
void ReportFlashProgress();

// Counts `bytes` more as done and reports the progress.
void AdvanceFlashProgress(uint64_t bytes);

#endif  // VEMO_UPDATER_FLASH_PROGRESS_H_
