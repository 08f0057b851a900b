// The check and the crontab line of a VEMOSCHEDULE.
#ifndef VEMO_SCHEDULE_CRONTAB_SCHEDULE_LINE_H_
#define VEMO_SCHEDULE_CRONTAB_SCHEDULE_LINE_H_

#include <string>

#include "schedule/crontab.h"

namespace vemo::schedule {

// true when the schedule can be written; else logs "<function>(<line>): ..." and records
// 0x0D00.
bool CheckSchedule(const VEMOSCHEDULE* schedule, const char* function);

// Removes the command's first line, making the cron daemon reload with `signal` 1. 0, or
// -1 after logging with `function` (0x0D00 for a NULL command).
int RemoveScheduleLine(const char* command, int signal, const char* function);

// The schedule's line "%d\t%s\t*\t*\t%s\troot\t%s", cut to 1023 characters.
std::string ScheduleLine(const VEMOSCHEDULE& schedule);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_CRONTAB_SCHEDULE_LINE_H_
