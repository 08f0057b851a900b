/*
 * Maps power schedule entries to and from task records of the auto-power back-end. PowerId packs
 * an entry's kind, enabled flag, weekday mask, hour and minute into decimal digit fields of one
 * ID, which DecodePowerId splits out again; the entry conversions carry the same values in State,
 * Week, RunHour and RunMin.
 */
#include "backend/power_task.h"

#include <cstdio>

#include "core/log.h"
#include "schedule/date.h"

namespace vemo::schedule {

long PowerId(int kind, const VEMOPowerEntry& entry) {
  // Example: an enabled daily power-on at 07:30 gives 30 + 700 + 1 270 000 + 10 000 000 + 60 000
  // 000 = 71 270 730; with enabled 0 or 1 the leading digit is 6 or 7 for power-on, 8 or 9 for
  // power-off.
  return entry.minute + 100L * entry.hour + 10000L * entry.wdayMask + 10000000L * entry.enabled +
         (kind == VEMO_POWER_ON ? 60000000L : 80000000L);
}

bool DecodePowerId(long id, int* kind, VEMOPowerEntry* entry) {
  // Tracing 71 270 730: digit 7 gives power-on and enabled, then mask 127, hour 7, minute 30.
  const long digit = id / 10000000L;
  if (id < 0 || digit < 6 || digit > 9) {
    return false;
  }
  *kind = digit >= 8 ? VEMO_POWER_OFF : VEMO_POWER_ON;
  entry->enabled = digit == 7 || digit == 9 ? 1 : 0;
  entry->wdayMask = static_cast<uint8_t>((id / 10000) % 1000);
  entry->hour = static_cast<uint8_t>((id / 100) % 100);
  entry->minute = static_cast<uint8_t>(id % 100);
  return true;
}

int PowerEntryToTask(int kind, const VEMOPowerEntry& entry, PVEMO_SCHED_TASK task,
                     const char* source) {
  const bool on = kind == VEMO_POWER_ON;
  task->State = entry.enabled == 1 ? VEMO_SCHED_TASK_ENABLED : VEMO_SCHED_TASK_DISABLED;
  for (int day = 0; day < 7; ++day) {
    // Bit `day` of the mask becomes Week[day], so mask 5 gives "1010000".
    task->Week[day] = (entry.wdayMask & (1U << day)) ? '1' : '0';
  }
  task->Week[7] = '\0';
  // Only mask 127, all seven days, makes a daily task; any other, even 0, is weekly.
  task->Type = entry.wdayMask == 127 ? VEMO_SCHED_TYPE_DAILY : VEMO_SCHED_TYPE_WEEKLY;
  task->RunHour = entry.hour;
  task->RunMin = entry.minute;
  task->RepeatHour = 0;
  task->LastWorkHour = entry.hour;
  task->CanEditOwner = 0;
  task->CanEditName = 0;
  task->CanRunTaskSameTime = 1;
  task->CanRunAppSameTime = 1;
  task->Listable = 1;
  task->CanRunFromUI = on ? 0 : 1;
  std::snprintf(task->App, sizeof task->App, "VEMO.VDS.TaskScheduler.AutoPower");
  std::snprintf(task->AppArgs, sizeof task->AppArgs, "power%s", on ? "on" : "off");
  std::snprintf(task->AppName, sizeof task->AppName, "#schedule:power_on_off#");
  std::snprintf(task->Action, sizeof task->Action, "#schedule:power_%s#", on ? "on" : "off");
  task->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  // Runs last, on the filled record; ID is left as the caller set it.
  if (VEMOSchedNextTriggerTime(task) != 0) {
    Log(LOG_ERR, "%s:%d Failed to obtain next trigger time. id:[%ld]. " VEMO_ERROR_FORMAT, source,
        __LINE__, static_cast<long>(task->ID), VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}

VEMOPowerEntry TaskToPowerEntry(const VEMO_SCHED_TASK& task) {
  VEMOPowerEntry entry;
  entry.enabled = task.State == VEMO_SCHED_TASK_ENABLED ? 1 : 0;
  entry.wdayMask = 0;
  // Stops at a NUL, and any character other than '0' counts as on, so "11" gives mask 3.
  for (int day = 0; day < 7 && task.Week[day] != '\0'; ++day) {
    if (task.Week[day] != '0') {
      entry.wdayMask = static_cast<uint8_t>(entry.wdayMask | (1U << day));
    }
  }
  entry.hour = static_cast<uint8_t>(task.RunHour);
  entry.minute = static_cast<uint8_t>(task.RunMin);
  return entry;
}

bool ReadPowerEntries(int kind, std::vector<VEMOPowerEntry>* entries, const char* source) {
  // Sized to the maximum so the call may fill that many, then cut to the count it returns.
  entries->resize(VEMO_POWER_ENTRY_MAX);
  const int count = VEMOAutoPowerConfGet(kind, VEMO_POWER_ENTRY_MAX, entries->data());
  if (count < 0) {
    Log(LOG_ERR, "%s:%d Get auto poweron conf failed. " VEMO_ERROR_FORMAT, source, __LINE__,
        VEMO_ERROR_ARGS);
    entries->clear();
    return false;
  }
  entries->resize(static_cast<size_t>(count));
  return true;
}

}  // namespace vemo::schedule
