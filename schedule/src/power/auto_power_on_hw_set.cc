#include <ctime>

#include "core/error.h"
#include "platform/env.h"
#include "power/bios_device.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "auto_power_on_hw_set";

// Seconds to add to a local time to reach the driver's time base: the C library's
// offset west of UTC, less the daylight saving shift in effect now.
long DriverOffset() {
  tzset();
  const time_t now = vemo::platform::Env::Current()->Now();
  struct tm local;
  long shift = 0;
  if (localtime_r(&now, &local) != nullptr && local.tm_isdst > 0) {
    local.tm_isdst = 0;
    shift = static_cast<long>(mktime(&local) - now);
  }
  return timezone - shift;
}

// Moves one entry (minute, hour, weekday mask) by `offset` seconds; the weekdays follow
// a change of day, with wrap-around.
void ShiftEntry(long offset, uint8_t entry[3]) {
  int hour = entry[1];
  const long minute = entry[0] + (offset % 3600) / 60;
  if (minute < 0) {
    --hour;
  } else if (minute >= 60) {
    ++hour;
  }
  entry[0] = static_cast<uint8_t>((minute + 60) % 60);
  const long shifted = hour + offset / 3600;
  entry[1] = static_cast<uint8_t>((shifted + 24) % 24);
  const long day_shift = (shifted + 24) / 24;  // 0 previous day, 1 same day, 2 next day
  uint8_t mask = 0;
  for (int day = 0; day < 7; ++day) {
    if (entry[2] & (1U << day)) {
      mask |= static_cast<uint8_t>(1U << ((day + day_shift - 1 + 7) % 7));
    }
  }
  entry[2] = mask;
}
}  // namespace

int VEMOAutoPowerOnHWSet(const VEMOPowerOnSchedule* pSchedule) {
  if (pSchedule == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::UniqueDevice bios = vemo::schedule::OpenBios();
  if (!bios.ok()) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  VEMOPowerOnSchedule schedule = *pSchedule;
  if (schedule.enabled != 0) {
    const long offset = DriverOffset();
    for (int i = 0; i < schedule.count && i < VEMO_BIOS_SCHEDULE_MAX; ++i) {
      ShiftEntry(offset, schedule.entries[i]);
    }
  }
  if (bios.Ioctl(VEMO_BIOS_SET_POWER_ON_SCHEDULE, &schedule) < 0) {
    VLIBCErrorSet(VLIBC_ERR_IO, kSource, __LINE__);
    return -1;
  }
  VEMOHWStatusSet(schedule.enabled != 0 ? 0x5700 : 0x5701, 0, nullptr);
  return 0;
}
