/*
 * Converts a time_t into the scheduler's local date with localtime_r, which fills the caller's tm
 * instead of the C library's shared static one.
 */
#include "date/broken_down_time.h"

#include "core/error.h"
#include "core/log.h"

namespace vemo::schedule {

int LocalDate(time_t time, const char* source, VEMOSchedDate* date) {
  struct tm local;
  if (localtime_r(&time, &local) == nullptr) {
    Log(LOG_ERR, "%s:%d localtime failed. %m", source, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_CHILD, source, __LINE__);
    return -1;
  }
  // tm_year counts years from 1900 and tm_mon months from 0, hence the offsets. The weekday keeps
  // tm_wday's numbering, with 0 for Sunday.
  date->year = static_cast<uint32_t>(local.tm_year + 1900);
  date->month = static_cast<uint32_t>(local.tm_mon + 1);
  date->day = static_cast<uint32_t>(local.tm_mday);
  date->weekday = static_cast<uint32_t>(local.tm_wday);
  date->hour = static_cast<uint32_t>(local.tm_hour);
  date->minute = static_cast<uint32_t>(local.tm_min);
  return 0;
}

}  // namespace vemo::schedule
