// The scheduler's dates: reading the clock as a broken-down local date, comparing and
// normalising dates, parsing date and time texts, and computing when a task runs next
// (`NextTriggerTime`). The computation depends only on the task's schedule fields and
// the clock (the platform layer's, in the process's local time zone); it reads no files.
#ifndef VEMO_SCHEDULE_DATE_H_
#define VEMO_SCHEDULE_DATE_H_

#include <stdint.h>

#include "schedule/task.h"

// A broken-down local date and time.
typedef struct {
  uint32_t year;     // full year, e.g. 2012
  uint32_t month;    // 1 to 12
  uint32_t day;      // 1 to 31
  uint32_t weekday;  // 0 Sunday to 6 Saturday
  uint32_t hour;     // 0 to 23
  uint32_t minute;   // 0 to 59
} VEMOSchedDate;

// Fills all six fields from the current local time. 0, or -1 with 0x0D00 (NULL) or
// 0x2A00 (the local time cannot be made).
int VEMOSchedDateGet(VEMOSchedDate* pDate);
// Compares year, month and day (unsigned): -1, 0 or 1; -1 with 0x0D00 for NULL.
int VEMOSchedDateComp(const VEMOSchedDate* pA, const VEMOSchedDate* pB);
// Brings an out-of-range date into range through the C library (day 32 of January is 1
// February, day 0 the last day of the month before) and sets all six fields, the
// weekday included. 0, or -1 with 0x0D00 or 0x2A00.
int VEMOSchedDateNormalize(VEMOSchedDate* pDate);
// Reads "year/month/day" (8 to 10 characters, digits and '/', the first '/' fifth, the
// second two or three further) into year, month and day. 0, or -1 with 0x0D00 or 0x4000.
int VEMOSchedDateParse(const char* szText, VEMOSchedDate* pDate);
// Reads "hour:minute" (3 to 5 characters, digits and ':', the ':' second or third) into
// hour and minute. 0, or -1 with 0x0D00 or 0x4000.
int VEMOSchedTimeParse(const char* szText, VEMOSchedDate* pDate);
// The first run time of the task's day (RunHour, RunHour + RepeatHour, ... up to the
// larger of RunHour and LastWorkHour) later than `pNow`'s hour and minute: 1 with
// `pNext` set to today at that time, 0 when there is none. -1 with 0x0D00 for NULL.
int VEMOSchedTDayNextRunTime(const VEMO_SCHED_TASK* pTask, const VEMOSchedDate* pNow,
                             VEMOSchedDate* pNext);
// The next run day after `pNow` by the task's type, normalised and at RunHour:RunMin: 1
// with `pNext` set, 0 for a once task (no later run), -1 (0x0D00, or the normalisation's).
int VEMOSchedNextRunEstimate(const VEMO_SCHED_TASK* pTask, const VEMOSchedDate* pNow,
                             VEMOSchedDate* pNext);
// Writes the task's `NextTriggerTime` ("%04u-%02u-%02u %02u:%02u" or "N/A"). 0, or -1
// (0x0D00, or the clock's or the normalisation's failure; the field is then unchanged).
int VEMOSchedNextTriggerTime(PVEMO_SCHED_TASK pTask);

#endif  // VEMO_SCHEDULE_DATE_H_
