/*
 * Records progress in /tmp/update.progress. For example, 'C' and 70 write "C:70:" followed by six
 * spaces.
 */
#include <cstdio>

#include "updater/status_files.h"

int UPDTSetProgress(char letter, int value) {
  char record[32];
  std::snprintf(record, sizeof record, "%c:%d:      ", letter, value);
  return UPDTWriteStatusFile("/tmp/update.progress", record, 1);
}
