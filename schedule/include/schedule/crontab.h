// Direct schedule lines of the system crontab "/etc/crontab": one line per command,
// found by the command's text, read, written or removed, with or without making the cron
// daemon (pid in "/var/run/crond.pid") reload it.
//
// A line is "%d\t%s\t*\t*\t%s\troot\t%s": minute, hours ("start" or "start-end/interval"),
// two "*", weekdays ("*" or numbers joined by ","), the user and the command. A line
// belongs to a command when it contains the command's text and does not begin with '#'
// or ';'; every operation acts on the first such line. Changes rewrite the crontab
// through a temporary file and a rename, under the crontab's advisory lock.
#ifndef VEMO_SCHEDULE_CRONTAB_H_
#define VEMO_SCHEDULE_CRONTAB_H_

#include <stdint.h>

#define VEMO_CRONTAB "/etc/crontab"
#define VEMO_CROND_PID_FILE "/var/run/crond.pid"
#define VEMO_SCHEDULE_COMMAND_SIZE 1024

typedef struct {
  uint32_t wdayMask;                           // bit 0 Sunday to bit 6 Saturday; 127 every day
  int32_t startHour;                           // 0 to 23
  int32_t interval;                            // hours between runs; 0 one run a day
  int32_t endHour;                             // 0 to 23, not before startHour
  int32_t minute;                              // 0 to 59
  int32_t runsPerDay;                          // filled by VEMOScheduleGet
  char szCommand[VEMO_SCHEDULE_COMMAND_SIZE];  // also the key that finds the line
} VEMOSCHEDULE, *PVEMOSCHEDULE;

// Reads the command's line into the schedule: 1, 0 when there is none (0x2000), -1 for
// NULL arguments (0x0D00), an unreadable crontab or a line of the wrong shape.
int VEMOScheduleGet(const char* szCommand, PVEMOSCHEDULE pSchedule);
// Writes the schedule's line: appended with `append`, else in place of the command's
// first line (appended when it has none). A schedule out of range is refused with
// 0x0D00. 0 or -1.
int VEMOScheduleSetNoHup(const VEMOSCHEDULE* pSchedule, int append);
// VEMOScheduleSetNoHup, then makes the cron daemon reload. 0 or -1.
int VEMOScheduleSet(const VEMOSCHEDULE* pSchedule, int append);
// Removes the command's first line (nothing to remove is success), then makes the cron
// daemon reload. 0 or -1.
int VEMOScheduleRemove(const char* szCommand);
// Removes the command's first line. 0 or -1.
int VEMOScheduleRemoveNoHup(const char* szCommand);
// The writer behind the above: puts `szLine` in place of the command's first line (or
// appends it), or with a NULL line removes that line; sets the crontab's mode to 0644 and
// with `signal` 1 makes the cron daemon reload. 0, or -1 (0x0D00 for a NULL command, or
// the line edit's code).
int VEMOCrontabLineUpdate(const char* szCommand, const char* szLine, int signal);

#endif  // VEMO_SCHEDULE_CRONTAB_H_
