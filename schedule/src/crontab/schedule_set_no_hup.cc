/*
 * Writes a checked schedule's crontab line without waking the cron daemon. When `append` is
 * nonzero, the line is added at the end of the crontab under its lock. Otherwise it goes through
 * VEMOCrontabLineUpdate, which replaces the command's first line or appends one.
 */
#include <string>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "crontab/schedule_line.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "schedule_set_no_hup.cc";
constexpr char kFunction[] = "VEMOScheduleSetNoHup";
}  // namespace

int VEMOScheduleSetNoHup(const VEMOSCHEDULE* pSchedule, int append) {
  if (!vemo::schedule::CheckSchedule(pSchedule, kFunction)) {
    return -1;
  }
  const std::string line = vemo::schedule::ScheduleLine(*pSchedule);
  // Appending does not look for an existing line, so one command can end up with several lines.
  if (append) {
    vemo::core::StoreLock lock(VEMO_CRONTAB);
    if (!lock.ok()) {
      return -1;
    }
    if (VLIBCFileAddLine(VEMO_CRONTAB, nullptr, line.c_str(), VLIBC_LINE_AFTER) <= 0) {
      vemo::Log(LOG_ERR, "%s (%d) Failed to add line in crontab (0x%x)", kSource, __LINE__,
                VLIBCErrorCode());
      return -1;
    }
    return 0;
  }
  // A signal of 0 leaves the cron daemon alone; VEMOScheduleSet signals it separately.
  if (VEMOCrontabLineUpdate(pSchedule->szCommand, line.c_str(), 0) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to set the schedule to /etc/crontab", kFunction, __LINE__);
    return -1;
  }
  return 0;
}
