// The flash write's count of bytes told to its progress sink.
#ifndef VEMO_UPDATER_FLASH_WRITE_COUNT_H_
#define VEMO_UPDATER_FLASH_WRITE_COUNT_H_

#include <cstdint>

#include "updater/flash_progress.h"

// Tells the count's sink the bytes done (nothing for a null count or sink, or a total
// of 0).
void ReportFlashWrite(const FlashWriteCount* count);

// Counts `bytes` more as done and reports them; nothing for a null count.
void AdvanceFlashWrite(FlashWriteCount* count, uint64_t bytes);

#endif  // VEMO_UPDATER_FLASH_WRITE_COUNT_H_
