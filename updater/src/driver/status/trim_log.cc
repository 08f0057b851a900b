/*
 * Resets the update log through VLIBCErrorLogReset once it is larger than 10000 bytes; a log that
 * cannot be stat'ed is left alone.
 */
#include <sys/stat.h>

#include "core/error.h"
#include "platform/files.h"
#include "updater/status_files.h"

namespace {
constexpr char kUpdateLog[] = "/var/log/vemoupdate.log";
constexpr off_t kLogLimit = 10000;  // bytes
}  // namespace

void UPDTTrimLog(void) {
  struct stat st;
  if (vemo::platform::StatFile(vemo::platform::Path::Appliance(kUpdateLog), &st) == 0 &&
      st.st_size > kLogLimit) {
    VLIBCErrorLogReset(kUpdateLog);
  }
}
