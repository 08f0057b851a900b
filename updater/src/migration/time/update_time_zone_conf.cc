/*
 * Reads the configured time zone and applies it again through VEMOZoneSet. A zone too long for the
 * 256-byte stack buffer is read a second time into a heap buffer of the reported size.
 */
#include <memory>

#include "core/error.h"
#include "core/log.h"
#include "migration/time/time_steps.h"
#include "migration/time/time_zone.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UpdateTimeZoneConf(void) {
  char szBuffer[256] = {};
  char* szZone = szBuffer;
  std::unique_ptr<char[]> allocated;
  int needed = 0;
  int got = VEMOZoneGet(szBuffer, sizeof szBuffer, &needed);
  // The retry happens only for a too-small buffer that really needs more than the stack buffer;
  // any other failure falls through to the check below.
  if (got != 0 && VLIBCErrorCode() == VLIBC_ERR_BUFFER_TOO_SMALL &&
      needed > static_cast<int>(sizeof szBuffer)) {
    allocated.reset(new (std::nothrow) char[needed]());
    if (!allocated) {
      return -1;
    }
    szZone = allocated.get();
    got = VEMOZoneGet(szZone, needed, &needed);
  }
  if (got != 0) {
    vemo::Log(LOG_ERR, "%s:%d get timezone failed", kSource, __LINE__);
    return -1;
  }
  vemo::Log(LOG_WARNING, "update zoneinfo: %s", szZone);
  if (VEMOZoneSet(szZone) < 0) {
    vemo::Log(LOG_ERR, "%s:%d set timezone failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}
