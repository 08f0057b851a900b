#include <ctime>

#include "core/error.h"
#include "date/broken_down_time.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_date_normalize";
}  // namespace

int VEMOSchedDateNormalize(VEMOSchedDate* pDate) {
  if (pDate == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  struct tm local = {};
  local.tm_year = static_cast<int>(pDate->year) - 1900;
  local.tm_mon = static_cast<int>(pDate->month) - 1;
  local.tm_mday = static_cast<int>(pDate->day);
  local.tm_hour = static_cast<int>(pDate->hour);
  local.tm_min = static_cast<int>(pDate->minute);
  // Let the C library tell whether daylight saving time is in effect on that date:
  // marking it as not in effect would move a late evening in summer into the next day.
  local.tm_isdst = -1;
  return vemo::schedule::LocalDate(mktime(&local), kSource, pDate);
}
