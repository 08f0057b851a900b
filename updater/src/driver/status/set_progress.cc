/*
 * Formats a "letter:value:" progress record and writes it through the hold in force, or else by a
 * waiting status-file write.
 */
#include <cstdio>

#include "driver/status/progress_file.h"
#include "updater/status_files.h"

int UPDTSetProgress(char letter, int value) {
  char record[32];
  // The six trailing blanks cover what a longer earlier record leaves, since writes start at
  // offset 0 without truncating.
  std::snprintf(record, sizeof record, "%c:%d:      ", letter, value);
  if (ProgressFileHold* hold = ProgressFileHold::Current()) {
    return hold->Write(record);
  }
  return UPDTWriteStatusFile("/tmp/update.progress", record, 1);
}
