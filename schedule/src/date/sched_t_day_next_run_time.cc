/*
 * Finds the first run time today that is strictly after now, comparing times as hour * 100 +
 * minute. For example, at 9:30 (930), with run hours 8 and 12 at minute 15, the result is 12:15
 * (1215). Returns 1 with that time, or 0 when all of today's runs are past.
 */
#include "core/error.h"
#include "date/run_hours.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_t_day_next_run_time";
}  // namespace

int VEMOSchedTDayNextRunTime(const VEMO_SCHED_TASK* pTask, const VEMOSchedDate* pNow,
                             VEMOSchedDate* pNext) {
  if (pTask == nullptr || pNow == nullptr || pNext == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const unsigned long now = pNow->hour * 100UL + pNow->minute;
  for (unsigned hour : vemo::schedule::RunHours(*pTask)) {
    const unsigned long run = hour * 100UL + pTask->RunMin;
    // The comparison is strict, so a run falling exactly on the current minute is not returned.
    if (run > now) {
      *pNext = *pNow;
      pNext->hour = static_cast<uint32_t>(run / 100);
      pNext->minute = static_cast<uint32_t>(run % 100);
      return 1;
    }
  }
  return 0;
}
