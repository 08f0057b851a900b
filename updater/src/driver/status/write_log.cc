/*
 * Appends text to the update log, prefixed by a local timestamp and a tab; null text writes
 * nothing.
 */
#include <ctime>
#include <string>

#include "core/error.h"
#include "updater/status_files.h"

void UPDTWriteLog(const char* szText) {
  if (szText == nullptr) {
    return;
  }
  // Zeroed so that, when localtime_r fails, the stamp stays empty and the line starts with the
  // tab.
  char stamp[64] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local;
  if (localtime_r(&now, &local) != nullptr) {
    // NOLINTNEXTLINE(cert-err33-c): the stamp always fits its buffer.
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  }
  std::string line = stamp;
  line += '\t';
  line += szText;
  VLIBCErrorLogSet("/var/log/vemoupdate.log", line.c_str());
}
