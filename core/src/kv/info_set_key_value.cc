/*
 * Sets one key in the info file while holding the info lock, with the info format. The lock is
 * released even when the write failed. Returns 0 when both the write and the release succeed,
 * otherwise -1.
 */
#include "core/error.h"
#include "core/file_lock.h"
#include "core/key_value.h"

namespace {
constexpr char kSource[] = "info_set_key_value";
constexpr int kLockWaitSeconds = 5;
}  // namespace

int VLIBCINFOSetKeyValue(const char* szKey, const char* szValue) {
  if (szKey == nullptr || szValue == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // Failing to get the lock returns before the file is touched.
  if (VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, kLockWaitSeconds) != 0) {
    return -1;
  }
  int set = VLIBCFileSetKeyValue(VEMO_INFO_FILE, szKey, szValue, VEMO_INFO_FORMAT);
  int released = VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO);
  return set < 0 || released < 0 ? -1 : 0;
}
