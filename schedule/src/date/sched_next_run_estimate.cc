/*
 * Estimates the date of a task's next run after today, chosen by task type. A one-time task gets
 * no date; a weekly task gets the next weekday that is on; monthly and yearly tasks get their
 * start day in a later month or year; anything else gets tomorrow. The date is then normalised and
 * given the task's run hour and minute. Returns 1 with a date, 0 for a one-time task, and -1 on
 * error.
 */
#include "core/error.h"
#include "core/log.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_next_run_estimate";

bool WeekdayOn(const VEMO_SCHED_TASK& task, uint32_t weekday) {
  // Week holds one flag per weekday, with '0' meaning off. The modulo wraps days past 6 back to
  // the start of the week.
  return task.Week[weekday % 7] != '0';
}
}  // namespace

int VEMOSchedNextRunEstimate(const VEMO_SCHED_TASK* pTask, const VEMOSchedDate* pNow,
                             VEMOSchedDate* pNext) {
  if (pTask == nullptr || pNow == nullptr || pNext == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  VEMOSchedDate next = *pNow;
  switch (pTask->Type) {
    case VEMO_SCHED_TYPE_ONCE:
      return 0;
    case VEMO_SCHED_TYPE_WEEKLY: {
      uint32_t k = 1;
      // For example, from weekday 5 with only day 1 on: k = 1 (day 6) is off, k = 2 (day 0) is
      // off, and k = 3 (day 1) is on, so the run is 3 days ahead.
      while (k <= 7 && !WeekdayOn(*pTask, pNow->weekday + k)) {
        ++k;
      }
      next.day += k;  // 8 days ahead when no weekday is on
      break;
    }
    case VEMO_SCHED_TYPE_MONTHLY:
      next.day = pTask->StartDay;
      // A start day that is today or already past moves the run to next month. The day or month
      // may then be out of range, and normalisation below turns it into a real date.
      if (pTask->StartDay <= pNow->day) {
        ++next.month;
      }
      break;
    case VEMO_SCHED_TYPE_YEARLY:
      next.month = pTask->StartMonth;
      next.day = pTask->StartDay;
      if (pTask->StartMonth < pNow->month ||
          (pTask->StartMonth == pNow->month && pTask->StartDay <= pNow->day)) {
        ++next.year;
      }
      break;
    default:  // daily
      ++next.day;
      break;
  }
  // Normalisation rolls an overflowing day or month forward through mktime and recomputes the
  // weekday.
  if (VEMOSchedDateNormalize(&next) != 0) {
    vemo::Log(LOG_ERR, "%s:%d date normalization failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  next.hour = pTask->RunHour;
  next.minute = pTask->RunMin;
  *pNext = next;
  return 1;
}
