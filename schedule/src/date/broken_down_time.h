// The conversion of a C library broken-down local time into the scheduler's date.
#ifndef VEMO_SCHEDULE_DATE_BROKEN_DOWN_TIME_H_
#define VEMO_SCHEDULE_DATE_BROKEN_DOWN_TIME_H_

#include <ctime>

#include "schedule/date.h"

namespace vemo::schedule {

// The local time of `time` as a date: 0, or -1 after logging "<source>:<line> localtime
// failed. %m" and recording 0x2A00.
int LocalDate(time_t time, const char* source, VEMOSchedDate* date);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_DATE_BROKEN_DOWN_TIME_H_
