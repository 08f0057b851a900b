#include <cstdio>

#include "core/log.h"
#include "migration/tasks/task_steps.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kPowerOff[] = "/sbin/poweroff";
}  // namespace

int UpdatePowerOffTask(void) {
  for (;;) {
    VEMOSCHEDULE entry = {};
    const int found = VEMOScheduleGet(kPowerOff, &entry);
    if (found < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to get poweroff task", kSource, __LINE__);
      return -1;
    }
    if (found == 0) {
      return 0;
    }
    // The check's line is added before the old one goes, so that a failed write loses
    // no power-off time.
    std::snprintf(entry.szCommand, sizeof entry.szCommand, "%s", VEMO_POWEROFF_CHECK);
    if (VEMOScheduleSetNoHup(&entry, 1) != 0 || VEMOScheduleRemoveNoHup(kPowerOff) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to move poweroff task " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return -1;
    }
  }
}
