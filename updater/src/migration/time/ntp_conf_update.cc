/*
 * Edits "/etc/ntp.conf" for VEMONtpConfUpdate by the first line matching a word: a NULL new line
 * deletes it, otherwise the line is replaced when a match exists or appended when none does. Each
 * failed line operation is logged with the library's error code and gives -1.
 */
#include "core/error.h"
#include "core/file_lines.h"
#include "core/log.h"
#include "migration/time/time_zone.h"

namespace {
// Messages name the configuration writer.
constexpr char kWriter[] = "time_update_conf";
}  // namespace

int VEMONtpConfUpdate(const char* szWord, const char* szLine) {
  if (szLine == nullptr) {
    // Only a negative result fails, so a word that matches no line still counts as a successful
    // removal.
    if (VLIBCFileSetLine(VEMO_NTP_CONF, szWord, nullptr, 0) < 0) {
      vemo::Log(LOG_ERR, "%s (%d) Failed to remove line in ntp.conf (0x%x)", kWriter, __LINE__,
                VLIBCErrorCode());
      return -1;
    }
    return 0;
  }
  // The found text is never used; only whether a match exists decides between replacing and
  // appending.
  char szFound[128] = {};
  const int found = VLIBCFileGetLine(VEMO_NTP_CONF, szWord, szFound, sizeof szFound, 0);
  if (found < 0) {
    vemo::Log(LOG_ERR, "%s (%d) Failed to get line in ntp.conf (0x%x)", kWriter, __LINE__,
              VLIBCErrorCode());
    return -1;
  }
  if (found > 0) {
    if (VLIBCFileSetLine(VEMO_NTP_CONF, szWord, szLine, 0) < 1) {
      vemo::Log(LOG_ERR, "%s (%d) Failed to set line in ntp.conf (0x%x)", kWriter, __LINE__,
                VLIBCErrorCode());
      return -1;
    }
    return 0;
  }
  // With no anchor word the new line goes after the file's lines, which appends it.
  if (VLIBCFileAddLine(VEMO_NTP_CONF, nullptr, szLine, VLIBC_LINE_AFTER) < 1) {
    vemo::Log(LOG_ERR, "%s (%d) Failed to add line in ntp.conf (0x%x)", kWriter, __LINE__,
              VLIBCErrorCode());
    return -1;
  }
  return 0;
}
