#include <sys/stat.h>

#include <string>

#include "core/error.h"
#include "platform/env.h"
#include "updater/status_files.h"

namespace {
constexpr char kUpdateLog[] = "/var/log/vemoupdate.log";
constexpr off_t kLogLimit = 10000;  // bytes
}  // namespace

void UPDTTrimLog(void) {
  struct stat st;
  const std::string path = vemo::platform::Env::Current()->Resolve(kUpdateLog);
  if (stat(path.c_str(), &st) == 0 && st.st_size > kLogLimit) {
    VLIBCErrorLogReset(kUpdateLog);
  }
}
