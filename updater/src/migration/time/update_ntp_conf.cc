#include <string>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/file_status.h"
#include "core/log.h"
#include "migration/time/time_steps.h"
#include "migration/time/time_zone.h"
#include "platform/files.h"
#include "platform/path.h"
#include "schedule/crontab.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kPoolFile[] = "/etc/ntp.conf.pool";

// Reads the first line containing `word` into `line`: 1 when found, 0 when there is none,
// -1 when it cannot be read.
int FirstLine(const char* word, std::string* line) {
  char szLine[128] = {};
  const int found = VLIBCFileGetLine(VEMO_NTP_CONF, word, szLine, sizeof szLine, 0);
  if (found > 0) {
    *line = szLine;
  }
  return found > 0 ? 1 : found;
}

// The server line to keep, marked "prefer": the first line that has the mark, else the
// first server line with the mark added (before a line's carriage return, if it has one),
// else the local clock. Empty when a line could not be read.
std::string PreferredLine() {
  std::string line;
  const int prefer = FirstLine("prefer", &line);
  if (prefer < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get prefer line in /etc/ntp.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    return "";
  }
  if (prefer > 0) {
    return line;
  }
  const int server = FirstLine("server", &line);
  if (server < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get server line in /etc/ntp.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    return "";
  }
  if (server == 0) {
    return "server 127.127.1.0 prefer";
  }
  const size_t end = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
  return line.insert(end, " prefer");
}

}  // namespace

int UpdateNtpConf(void) {
  if (VEMOCrontabLineUpdate("/usr/sbin/ntpdate", nullptr, 0) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove ntpdate in /etc/crontab." VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
  }
  if (!VLIBCFileExist(VEMO_NTP_CONF)) {
    return 0;
  }
  if (VEMONtpConfUpdate("logfile", nullptr) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove logfile in /etc/ntp.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
  }
  if (VEMONtpConfUpdate("fudge", nullptr) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove fudge in /etc/ntp.conf." VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
  }
  if (VEMONtpConfUpdate("driftfile", nullptr) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove driftfile in /etc/ntp.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
  }

  // Without a preferred line to put back, the server lines stay as they are.
  const std::string preferred = PreferredLine();
  if (!preferred.empty()) {
    for (int removed = 0; (removed = VLIBCFileSetLine(VEMO_NTP_CONF, "server", nullptr, 0)) != 0;) {
      if (removed < 0) {
        vemo::Log(LOG_ERR, "%s:%d Failed to remove server line in /etc/ntp.conf." VEMO_ERROR_FORMAT,
                  kSource, __LINE__, VEMO_ERROR_ARGS);
        break;
      }
    }
    if (VEMONtpConfUpdate("prefer", preferred.c_str()) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to insert prefer server in /etc/ntp.conf." VEMO_ERROR_FORMAT,
                kSource, __LINE__, VEMO_ERROR_ARGS);
    }
  }

  if (VEMONtpConfUpdate("includefile /etc/ntp.conf.pool", nullptr) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove includefile /etc/ntp.conf.pool", kSource, __LINE__);
  } else {
    vemo::platform::RemoveFile(vemo::platform::Path::Appliance(kPoolFile));
  }
  return 0;
}
