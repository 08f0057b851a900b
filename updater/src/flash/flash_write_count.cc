/*
 * Keeps a running count of flash bytes done and passes the done and total counts to the count's
 * sink after each change.
 */
#include "flash/flash_write_count.h"

void ReportFlashWrite(const FlashWriteCount* count) {
  if (count != nullptr && count->sink != nullptr && count->total != 0) {
    count->sink->FlashWritten(count->done, count->total);
  }
}

void AdvanceFlashWrite(FlashWriteCount* count, uint64_t bytes) {
  if (count != nullptr) {
    count->done += bytes;
    ReportFlashWrite(count);
  }
}
