/*
 * Validates a VEMOSCHEDULE, formats it as a tab-separated crontab line for root, and removes a
 * command's line through VEMOCrontabLineUpdate. ScheduleLine writes the same shape that
 * VEMOScheduleGet parses back: minute, hour or hour range, two "*" fields, weekdays, "root" and
 * the command.
 */
#include "crontab/schedule_line.h"

#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/log.h"

namespace vemo::schedule {
namespace {
constexpr char kSource[] = "schedule_line";
constexpr size_t kMaxLine = 1023;
}  // namespace

bool CheckSchedule(const VEMOSCHEDULE* schedule, const char* function) {
  if (schedule == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    Log(LOG_ERR, "%s(%d): PVEMOSCHEDULE is NULL", function, __LINE__);
    return false;
  }
  const VEMOSCHEDULE& s = *schedule;
  // The mask must name at least one of days 0 to 6, and bits above 6 are ignored. Hours must be 0
  // to 23 with end not before start, the interval 0 to 23, and the minute 0 to 59.
  if ((s.wdayMask & 0x7F) == 0 || s.startHour < 0 || s.startHour > 23 || s.endHour < 0 ||
      s.endHour > 23 || s.endHour < s.startHour || s.interval < 0 || s.interval > 23 ||
      s.minute < 0 || s.minute > 59) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    Log(LOG_ERR, "%s(%d): time or command error %d,%d,%d,%d,%s", function, __LINE__, s.startHour,
        s.minute, s.interval, s.endHour, s.szCommand);
    return false;
  }
  return true;
}

int RemoveScheduleLine(const char* command, int signal, const char* function) {
  if (command == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VEMOCrontabLineUpdate(command, nullptr, signal) != 0) {
    Log(LOG_ERR, "%s(%d): fail to remove schedule to /etc/crontab", function, __LINE__);
    return -1;
  }
  return 0;
}

std::string ScheduleLine(const VEMOSCHEDULE& schedule) {
  char hours[40];
  // A range is written only for a nonzero interval with distinct hours; for example, 8, 20 and 4
  // give "8-20/4". Otherwise only startHour is written.
  if (schedule.interval != 0 && schedule.startHour != schedule.endHour) {
    std::snprintf(hours, sizeof hours, "%d-%d/%d", schedule.startHour, schedule.endHour,
                  schedule.interval);
  } else {
    std::snprintf(hours, sizeof hours, "%d", schedule.startHour);
  }
  std::string weekdays;
  // A mask of 127 sets all seven day bits and is written as "*". Any other mask lists only its
  // days 0 to 6.
  if (schedule.wdayMask == 127) {
    weekdays = "*";
  } else {
    // For example, mask 42 (bits 1, 3 and 5) gives "1,3,5".
    for (int day = 0; day < 7; ++day) {
      if (schedule.wdayMask & (1U << day)) {
        weekdays += (weekdays.empty() ? "" : ",") + std::to_string(day);
      }
    }
  }
  // strnlen keeps the copy within szCommand even when it has no terminating NUL.
  std::string line =
      std::to_string(schedule.minute) + "\t" + hours + "\t*\t*\t" + weekdays + "\troot\t" +
      std::string(schedule.szCommand, strnlen(schedule.szCommand, sizeof schedule.szCommand));
  // The whole line, command included, is cut to 1023 characters.
  return line.substr(0, kMaxLine);
}

}  // namespace vemo::schedule
