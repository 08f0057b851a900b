/*
 * Brings the system in line with the power store. Power-on is applied through VEMOAutoPowerOnSet,
 * and each enabled power-off entry becomes one crontab schedule that runs the power-off check at
 * its hour and minute on the days of its weekday mask. The power store's lock is taken first and
 * held throughout; the crontab's lock is taken only after the entries are read.
 */
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "vemoautopower_sync";
constexpr int kMaxRemovals = 100;

// Replaces the power-off lines of the crontab by one line per enabled entry; false
// after logging.
bool WritePowerOffLines(const std::vector<VEMOPowerEntry>& entries) {
  int removed = 0;
  int result = 0;
  // Each call removes a matching line, and the loop stops when a call reports none left or fails.
  // The cap of 100 bounds the loop, and reaching the cap is not treated as an error.
  while (removed < kMaxRemovals &&
         (result = VLIBCFileSetLine(VEMO_CRONTAB, VEMO_POWEROFF_CHECK, nullptr, 0)) > 0) {
    ++removed;
  }
  // A failure is reported only when it happened before the cap was reached; a result of 0 means
  // every old line is gone.
  if (removed < kMaxRemovals && result < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove line in crontab (0x%x)", kSource, __LINE__,
              VLIBCErrorCode());
    return false;
  }
  if (VEMOCrontabLineUpdate(VEMO_POWEROFF_CHECK, nullptr, 1) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to kill crontab task (0x%x)", kSource, __LINE__,
              VLIBCErrorCode());
    return false;
  }
  for (const VEMOPowerEntry& entry : entries) {
    // Disabled entries get no line, so after a rewrite they do not run.
    if (entry.enabled == 0) {
      continue;
    }
    // Start and end hours are equal and the interval is 0, so each entry asks for runs only in
    // entry.hour at entry.minute, for example 22:30 on the mask's days.
    VEMOSCHEDULE schedule = {};
    schedule.wdayMask = entry.wdayMask;
    schedule.startHour = entry.hour;
    schedule.endHour = entry.hour;
    schedule.interval = 0;
    schedule.minute = entry.minute;
    // The struct is zeroed and one byte is held back, so szCommand stays terminated even if the
    // command were cut short.
    std::strncpy(schedule.szCommand, VEMO_POWEROFF_CHECK, sizeof schedule.szCommand - 1);
    if (VEMOScheduleSet(&schedule, 1) != 0) {
      vemo::Log(LOG_ERR, "%s:%d VEMOScheduleSet Error %d", kSource, __LINE__, VLIBCErrorCode());
      return false;
    }
  }
  return true;
}
}  // namespace

int vemoautopower_sync(void) {
  vemo::core::StoreLock power_lock(VEMO_POWER_SCHED_CONF);
  if (!power_lock.ok()) {
    return -1;
  }
  // Power-on is applied before anything else; if it fails, the crontab is not touched.
  if (VEMOAutoPowerOnSet() != 0) {
    vemo::Log(LOG_ERR, "%s:%d set auto poweron failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  // Sized to the maximum for the read, then cut down to the count actually returned.
  std::vector<VEMOPowerEntry> entries(VEMO_POWER_ENTRY_MAX);
  const int count = VEMOAutoPowerConfGet(VEMO_POWER_OFF, VEMO_POWER_ENTRY_MAX, entries.data());
  if (count < 0) {
    vemo::Log(LOG_ERR, "%s:%d get auto power off failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  entries.resize(static_cast<size_t>(count));
  // The power-off lines are rewritten as a whole, so the crontab stays locked throughout.
  vemo::core::StoreLock crontab_lock(VEMO_CRONTAB);
  if (!crontab_lock.ok() || !WritePowerOffLines(entries)) {
    vemo::Log(LOG_ERR, "%s:%d Set Power Off Schedule ERROR! " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
