/*
 * Reads a command's schedule back out of the crontab. It finds the command's first line and splits
 * it into minute, hour field, weekday field and command, then fills a VEMOSCHEDULE from them. A
 * line fits only when its day-of-month and month fields are "*" and its user is root; otherwise
 * scanning stops early and the weekday field stays empty. The hour field is either one hour of at
 * most two characters or "start-end/interval", and the weekday field becomes a mask with bit d for
 * day d. Returns 1 when filled, 0 when the command has no line, and -1 on a read or format error.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/log.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "schedule_get";
constexpr char kFunction[] = "VEMOScheduleGet";
constexpr int kLineSize = 1024;
// Hour and weekday fields hold at most 19 characters; a longer one is refused.
constexpr size_t kFieldMax = 19;

// The weekday mask of a weekday field: "*" every day, else the days 0 to 6 listed.
uint32_t WeekdayMask(char* field) {
  if (std::strcmp(field, "*") == 0) {
    return 127;
  }
  uint32_t mask = 0;
  char* cursor = field;
  // strsep writes NULs into `field` and advances `cursor` past each comma. For example, "1,3,5"
  // yields 2 + 8 + 32 = 42.
  while (char* piece = strsep(&cursor, ",")) {
    const unsigned day = static_cast<unsigned>(std::atoi(piece));
    // A day above 7 is logged and skipped. Day 7 is accepted but adds no bit, and text that atoi
    // cannot read counts as day 0.
    if (day > 7) {
      vemo::Log(LOG_ERR, "%s(%d): wday field exceeded. : %d", kFunction, __LINE__,
                static_cast<int>(day));
    } else if (day < 7) {
      mask += 1U << day;
    }
  }
  return mask;
}

bool InHourRange(int value) {
  return value >= 0 && value <= 23;
}
}  // namespace

int VEMOScheduleGet(const char* szCommand, PVEMOSCHEDULE pSchedule) {
  if (szCommand == nullptr || pSchedule == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  char line[kLineSize];
  const int found = VLIBCFileGetLine(VEMO_CRONTAB, szCommand, line, sizeof line, 0);
  if (found < 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to get schedule line from /etc/crontab", kFunction, __LINE__);
    return -1;
  }
  // No line for the command is not a failure: the error code records "not found", but the result
  // is 0 rather than -1.
  if (found == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  // Each buffer takes up to 20 characters plus NUL from %20s. A 20-character field therefore
  // reaches the length check below and is refused there instead of overflowing.
  char hours[kFieldMax + 2] = "";
  char weekdays[kFieldMax + 2] = "";
  int minute = 0;
  // NOLINTNEXTLINE(cert-err33-c): a field not scanned stays empty, which the next check refuses.
  std::sscanf(line, "%d %20s * * %20s root %1023[^\n]", &minute, hours, weekdays,
              pSchedule->szCommand);
  if (hours[0] == '\0' || weekdays[0] == '\0') {
    vemo::Log(LOG_ERR, "%s(%d): wday or hours field from /etc/crontab is empty ", kFunction,
              __LINE__);
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  if (std::strlen(hours) > kFieldMax || std::strlen(weekdays) > kFieldMax) {
    vemo::Log(LOG_ERR, "%s(%d): hour or wday field too long. : %s", kFunction, __LINE__, line);
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  pSchedule->minute = minute;
  pSchedule->wdayMask = WeekdayMask(weekdays);
  int start = -1;
  int end = -1;
  int interval = -1;
  // The range form needs both '-' and '/', as in "8-20/4". An hour field with only one of them and
  // more than two characters is refused below.
  if (std::strchr(hours, '-') != nullptr && std::strchr(hours, '/') != nullptr) {
    // NOLINTNEXTLINE(cert-err33-c): a number not scanned stays -1, out of the range checked below.
    std::sscanf(hours, "%d-%d/%d", &start, &end, &interval);
  } else if (std::strlen(hours) > 2) {
    vemo::Log(LOG_ERR, "%s(%d): hour field format error. : %s", kFunction, __LINE__, hours);
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  } else {
    // One hour runs once a day, so start and end are equal and the interval is 0.
    start = end = std::atoi(hours);
    interval = 0;
  }
  if (!InHourRange(start) || !InHourRange(end) || !InHourRange(interval)) {
    vemo::Log(LOG_ERR, "%s(%d): hour field exceeded. : ", kFunction, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  pSchedule->startHour = start;
  pSchedule->endHour = end;
  pSchedule->interval = interval;
  // For example, 8-20/4 gives (20 - 8) / 4 + 1 = 4 runs, at 8, 12, 16 and 20. An interval of 0
  // always counts one run.
  pSchedule->runsPerDay = interval == 0 ? 1 : (end - start) / interval + 1;
  return 1;
}
