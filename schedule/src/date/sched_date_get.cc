/*
 * Fills a date with the current local time. The current time comes from the platform environment's
 * Now() and is converted by LocalDate.
 */
#include "core/error.h"
#include "core/log.h"
#include "date/broken_down_time.h"
#include "platform/env.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_date_get";
}  // namespace

int VEMOSchedDateGet(VEMOSchedDate* pDate) {
  if (pDate == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  return vemo::schedule::LocalDate(vemo::platform::Env::Current()->Now(), kSource, pDate);
}
