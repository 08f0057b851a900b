/*
 * Changes one command's line in the crontab while holding the crontab's store lock, then may
 * signal the cron daemon. Given a line, the update replaces the command's first matching line, or
 * appends the line when none matched. Given no line, it removes the command's line. After each
 * successful change the file's mode is set to 0644, and the signal is sent only after the lock's
 * block has ended.
 */
#include <string>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "crontab/crond_signal.h"
#include "platform/files.h"
#include "platform/path.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "crontab_line_update.cc";
}  // namespace

int VEMOCrontabLineUpdate(const char* szCommand, const char* szLine, int signal) {
  if (szCommand == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  {
    // The lock lives only in this block, so the daemon is signalled after it has gone out of
    // scope.
    vemo::core::StoreLock lock(VEMO_CRONTAB);
    if (!lock.ok()) {
      return -1;
    }
    if (szLine != nullptr) {
      // Replace the command's first line; a crontab without one gets the line appended.
      const int replaced = VLIBCFileSetLine(VEMO_CRONTAB, szCommand, szLine, 0);
      if (replaced < 0) {
        vemo::Log(LOG_ERR, "%s (%d) Failed to set line in crontab (0x%x)", kSource, __LINE__,
                  VLIBCErrorCode());
        return -1;
      }
      // A count of 0 means no line matched the command, so the new line goes at the end instead.
      if (replaced == 0 && VLIBCFileAddLine(VEMO_CRONTAB, nullptr, szLine, VLIBC_LINE_AFTER) <= 0) {
        vemo::Log(LOG_ERR, "%s (%d) Failed to add line in crontab (0x%x)", kSource, __LINE__,
                  VLIBCErrorCode());
        return -1;
      }
    } else if (VLIBCFileSetLine(VEMO_CRONTAB, szCommand, nullptr, 0) < 0) {
      vemo::Log(LOG_ERR, "%s (%d) Failed to remove line in crontab (0x%x)", kSource, __LINE__,
                VLIBCErrorCode());
      return -1;
    }
    vemo::platform::ChangeMode(vemo::platform::Path::Appliance(VEMO_CRONTAB), 0644);
  }
  // Only a `signal` of 1 wakes the daemon. A failed signal is logged, but 0 is still returned
  // because the crontab has already been changed.
  if (signal == 1 && vemo::schedule::HupCrond() != 0) {
    vemo::Log(LOG_ERR, "%s (%d) Failed to hup crond", kSource, __LINE__);
  }
  return 0;
}
