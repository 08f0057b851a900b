// The hours of a day at which a task runs: RunHour, RunHour + RepeatHour, ... while the
// hour does not exceed the larger of RunHour and LastWorkHour; one hour when RepeatHour
// is 0; at most 32 hours.
#ifndef VEMO_SCHEDULE_DATE_RUN_HOURS_H_
#define VEMO_SCHEDULE_DATE_RUN_HOURS_H_

#include <vector>

#include "schedule/task.h"

namespace vemo::schedule {

std::vector<unsigned> RunHours(const VEMO_SCHED_TASK& task);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_DATE_RUN_HOURS_H_
