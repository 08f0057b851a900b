/*
 * Writes a task's next trigger time as "YYYY-MM-DD HH:MM" into its NextTriggerTime field, or "N/A"
 * when a one-time task has no later run. TodayMayRun first decides whether today can still hold a
 * run; if it can, VEMOSchedTDayNextRunTime looks for a run hour later today. A task whose start
 * date lies ahead gets that start date at its run time. Otherwise, and also when today's run hours
 * are already past, VEMOSchedNextRunEstimate picks the next run day.
 */
#include <cstdio>

#include "core/error.h"
#include "core/log.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_next_trigger_time";

// Whether today, `now`, may still hold a run (else the next run day is estimated).
bool TodayMayRun(const VEMO_SCHED_TASK& task, const VEMOSchedDate& now, const VEMOSchedDate& start,
                 bool* before_start) {
  *before_start = false;
  switch (task.Type) {
    case VEMO_SCHED_TYPE_DAILY:
      return true;
    case VEMO_SCHED_TYPE_WEEKLY:
      return task.Week[now.weekday % 7] != '0';
    case VEMO_SCHED_TYPE_ONCE:
    case VEMO_SCHED_TYPE_MONTHLY:
    case VEMO_SCHED_TYPE_YEARLY: {
      // The comparison covers year, month and day only, so any time on the start date counts as
      // equal.
      const int order = VEMOSchedDateComp(&now, &start);
      if (order < 0) {
        *before_start = true;
        return false;
      }
      if (order == 0) {
        return true;
      }
      // After the start date, a monthly task runs only on its start day and a yearly task only on
      // its start month and day. A one-time task past its date gets false here and ends with
      // "N/A".
      if (task.Type == VEMO_SCHED_TYPE_MONTHLY) {
        return now.day == task.StartDay;
      }
      return task.Type == VEMO_SCHED_TYPE_YEARLY && now.month == task.StartMonth &&
             now.day == task.StartDay;
    }
    default:
      return true;
  }
}

void WriteDate(PVEMO_SCHED_TASK task, const VEMOSchedDate& date) {
  // snprintf truncates the text to the size of NextTriggerTime.
  std::snprintf(task->NextTriggerTime, sizeof task->NextTriggerTime, "%04u-%02u-%02u %02u:%02u",
                date.year, date.month, date.day, date.hour, date.minute);
}

void TriggerDateFailed(const VEMO_SCHED_TASK& task) {
  vemo::Log(LOG_ERR, "%s:%d get trigger date failed. [%ld] " VEMO_ERROR_FORMAT, kSource, __LINE__,
            static_cast<long>(task.ID), VEMO_ERROR_ARGS);
}
}  // namespace

int VEMOSchedNextTriggerTime(PVEMO_SCHED_TASK pTask) {
  if (pTask == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  VEMOSchedDate now = {};
  if (VEMOSchedDateGet(&now) != 0) {
    vemo::Log(LOG_ERR, "%s:%d get date failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    TriggerDateFailed(*pTask);
    return -1;
  }
  VEMOSchedDate start = {};
  start.year = pTask->StartYear;
  start.month = pTask->StartMonth;
  start.day = pTask->StartDay;
  bool before_start = false;
  // A run time still ahead today wins. If none is left, control falls through to the estimate of
  // the next run day.
  if (TodayMayRun(*pTask, now, start, &before_start)) {
    VEMOSchedDate next;
    if (VEMOSchedTDayNextRunTime(pTask, &now, &next) == 1) {
      WriteDate(pTask, next);
      return 0;
    }
  } else if (before_start) {
    start.hour = pTask->RunHour;
    start.minute = pTask->RunMin;
    WriteDate(pTask, start);
    return 0;
  }
  VEMOSchedDate next;
  const int estimated = VEMOSchedNextRunEstimate(pTask, &now, &next);
  if (estimated < 0) {
    TriggerDateFailed(*pTask);
    return -1;
  }
  // Only a one-time task gets 0 from the estimate.
  if (estimated == 0) {
    std::snprintf(pTask->NextTriggerTime, sizeof pTask->NextTriggerTime, "N/A");
    return 0;
  }
  WriteDate(pTask, next);
  return 0;
}
