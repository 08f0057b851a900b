/*
 * Turns a task into one crontab line of tab-separated fields. These are the minute, the run hours,
 * the day of month, the month and the weekday, the user root, and the task program with "--run
 * id=". It returns 1 when the line is written, 0 when the time or days can never occur (logged,
 * nothing written), and -1 when the line does not fit cbLine.
 */
#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "date/run_hours.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_to_cronline";
// The hour list is limited to 127 characters; an hour that would go past this is dropped, together
// with every later hour.
constexpr size_t kHourListMax = 127;
constexpr unsigned kLastHour = 23;
constexpr unsigned kLastMinute = 59;

bool DayOfMonth(unsigned day) {
  return day >= 1 && day <= 31;
}

bool Month(unsigned month) {
  return month >= 1 && month <= 12;
}

// The day of month, month and weekday fields, each followed by a tab; "" when the task
// can never run (cron refuses such a line).
std::string DayFields(const VEMO_SCHED_TASK& task) {
  switch (task.Type) {
    case VEMO_SCHED_TYPE_ONCE:
    case VEMO_SCHED_TYPE_YEARLY:
      if (!DayOfMonth(task.StartDay) || !Month(task.StartMonth)) {
        return "";
      }
      // Once and yearly tasks both pin the day and month, so 5 March gives "5\t3\t*\t". No year
      // goes into the line.
      return std::to_string(task.StartDay) + "\t" + std::to_string(task.StartMonth) + "\t*\t";
    case VEMO_SCHED_TYPE_MONTHLY:
      // A monthly task needs a day from 1 to 31; day 31 is accepted even though some months lack
      // it.
      return DayOfMonth(task.StartDay) ? std::to_string(task.StartDay) + "\t*\t*\t" : "";
    case VEMO_SCHED_TYPE_WEEKLY: {
      std::string days;
      // Week is read as up to seven characters, with index 0 as cron's weekday 0, Sunday. Any
      // character other than '0' marks a run day, so "0100010" gives "1,5"; a shorter string stops
      // at its terminator.
      for (int day = 0; day < 7 && task.Week[day] != '\0'; ++day) {
        if (task.Week[day] != '0') {
          days += (days.empty() ? "" : ",") + std::to_string(day);
        }
      }
      // A weekly task with no marked day gives "", so the caller writes no line.
      return days.empty() ? "" : "*\t*\t" + days + "\t";
    }
    // Any other type runs on every day of every month.
    default:
      return "*\t*\t*\t";
  }
}

// The run hours of the day joined by ","; repeats past hour 23 are left out.
std::string HourField(const VEMO_SCHED_TASK& task) {
  std::string hours;
  // Hours are taken in the order RunHours gives them, and the loop stops at the first hour past
  // 23. If every hour is dropped, the hour field is left empty.
  for (unsigned hour : vemo::schedule::RunHours(task)) {
    if (hour > kLastHour) {
      break;
    }
    const std::string next = (hours.empty() ? "" : ",") + std::to_string(hour);
    if (hours.size() + next.size() > kHourListMax) {
      break;
    }
    hours += next;
  }
  return hours;
}
}  // namespace

int vemoschedule_to_cronline(const VEMO_SCHED_TASK* pTask, char* szLine, int cbLine) {
  VEMO_REQUIRE(pTask != nullptr && szLine != nullptr && cbLine > 0,
               "((void *)0) != pTask && ((void *)0) != szLine && 0 < cbLine", -1);
  // A run time outside 0:00 to 23:59 returns 0 rather than -1, so the caller sees "no line"
  // instead of a failure.
  if (pTask->RunHour > kLastHour || pTask->RunMin > kLastMinute) {
    // Cron refuses such a line.
    vemo::Log(
        LOG_ERR,
        "%s:%d task [%ld] runs at hour %u minute %u, no time of day; no crontab line is written",
        kSource, __LINE__, static_cast<long>(pTask->ID), pTask->RunHour, pTask->RunMin);
    return 0;
  }
  const std::string days = DayFields(*pTask);
  if (days.empty()) {
    vemo::Log(LOG_ERR, "%s:%d task [%ld] can never run; no crontab line is written", kSource,
              __LINE__, static_cast<long>(pTask->ID));
    return 0;
  }
  // For example, minute 30, hours "8,20" and a daily type give "30\t8,20\t*\t*\t*\troot\t"
  // followed by the program and " --run id=7" for task 7.
  const int length =
      std::snprintf(szLine, static_cast<size_t>(cbLine), "%u\t%s\t%sroot\t%s --run id=%ld",
                    pTask->RunMin, HourField(*pTask).c_str(), days.c_str(), VEMO_SCHED_TASK_PROGRAM,
                    static_cast<long>(pTask->ID));
  // A return of cbLine or more means snprintf truncated the text; szLine then holds a partial line
  // and -1 is returned with a buffer-too-small error.
  if (length < 0 || length >= cbLine) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  return 1;
}
