/*
 * Loads the stored power-on entries and keeps the enabled ones as (minute, hour, weekday mask)
 * slots of a hardware schedule. It updates the EuP standby setting, then hands the schedule to
 * VEMOAutoPowerOnHWSet.
 */
#include <cstring>
#include <vector>

#include "core/log.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "auto_power_on_set";
}  // namespace

int VEMOAutoPowerOnSet(void) {
  std::vector<VEMOPowerEntry> entries(VEMO_POWER_ENTRY_MAX);
  const int count = VEMOAutoPowerConfGet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, entries.data());
  if (count < 0) {
    return -1;
  }
  VEMOPowerOnSchedule schedule;
  std::memset(&schedule, 0, sizeof schedule);
  for (int i = 0; i < count; ++i) {
    // Only entries with enabled == 1 take a slot, packed from slot 0 with no gaps.
    if (entries[i].enabled == 1) {
      uint8_t* slot = schedule.entries[schedule.count++];
      slot[0] = entries[i].minute;
      slot[1] = entries[i].hour;
      slot[2] = entries[i].wdayMask;
    }
  }
  // The schedule is switched on only when at least one entry is enabled.
  schedule.enabled = schedule.count >= 1 ? 1 : 0;
  VEMOEuPStatusModify();
  if (VEMOAutoPowerOnHWSet(&schedule) != 0) {
    vemo::Log(LOG_ERR, "%s:%d set auto poweron fail", kSource, __LINE__);
    return -1;
  }
  return 0;
}
