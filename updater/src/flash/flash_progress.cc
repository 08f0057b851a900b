/*
 * Maps the flash write onto 60 to 100 of the 'P' progress, multiplying before dividing; e.g. 50 of
 * 200 bytes gives 70.
 */
#include "flash/flash_progress.h"

#include "updater/flash_write.h"
#include "updater/status_files.h"

uint64_t gFlashBytesTotal = 0;
uint64_t gFlashBytesDone = 0;

void ReportFlashProgress() {
  if (gFlashBytesTotal != 0) {
    UPDTSetProgress('P', static_cast<int>(60 + 40 * gFlashBytesDone / gFlashBytesTotal));
  }
}

void AdvanceFlashProgress(uint64_t bytes) {
  gFlashBytesDone += bytes;
  ReportFlashProgress();
}
