/*
 * VEMOZoneGet checks its arguments and takes the settings lock shared, without blocking and
 * waiting up to five seconds. It then reads the "timezone" key through ReadZone and releases the
 * lock. A failed unlock turns even a successful read into -1.
 */
#include <cstring>

#include "core/error.h"
#include "core/file_lock.h"
#include "core/key_value.h"
#include "migration/time/time_zone.h"

namespace {

constexpr char kSource[] = "zone_get";
constexpr int kLockWaitSeconds = 5;

// Reads the zone with the settings lock already held.
int ReadZone(char* szBuf, int cbBuf, int* pcbNeeded) {
  char szZone[256] = {};
  const int read = VLIBCFileGetKeyValue(VEMO_INFO_FILE, "timezone", szZone, sizeof szZone, 0);
  if (read < 1) {
    return -1;
  }
  *pcbNeeded = read;
  // A NULL buffer of size 0 is a size query: *pcbNeeded is already set and nothing is copied.
  if (szBuf == nullptr && cbBuf == 0) {
    return 0;
  }
  // `read` counts the terminating NUL, so a 5-character zone needs cbBuf of at least 6, and memcpy
  // copies the terminator too.
  if (cbBuf < read) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  std::memcpy(szBuf, szZone, read);
  return 0;
}

}  // namespace

int VEMOZoneGet(char* szBuf, int cbBuf, int* pcbNeeded) {
  if (pcbNeeded == nullptr || cbBuf < 0 || (szBuf == nullptr && cbBuf != 0)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_SH | LOCK_NB, kLockWaitSeconds) != 0) {
    VLIBCErrorSet(VLIBC_ERR_LOCK_TIMEOUT, kSource, __LINE__);
    return -1;
  }
  const int result = ReadZone(szBuf, cbBuf, pcbNeeded);
  // The unlock result overrides `result`, so a zone read correctly is still reported as -1 when
  // the lock cannot be released.
  if (VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO) != 0) {
    VLIBCErrorSet(VLIBC_ERR_UNLOCK, kSource, __LINE__);
    return -1;
  }
  return result;
}
