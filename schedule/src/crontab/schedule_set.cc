/*
 * Writes a schedule's crontab line through VEMOScheduleSetNoHup and then signals the cron daemon.
 * A failed signal is only logged, and the result is still 0.
 */
#include "core/log.h"
#include "crontab/crond_signal.h"
#include "crontab/schedule_line.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "schedule_set.cc";
}  // namespace

int VEMOScheduleSet(const VEMOSCHEDULE* pSchedule, int append) {
  if (!vemo::schedule::CheckSchedule(pSchedule, "VEMOScheduleSet") ||
      VEMOScheduleSetNoHup(pSchedule, append) != 0) {
    return -1;
  }
  if (vemo::schedule::HupCrond() != 0) {
    vemo::Log(LOG_ERR, "%s (%d) Failed to hup crond", kSource, __LINE__);
  }
  return 0;
}
