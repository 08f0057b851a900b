/*
 * Reads one LUN backup job's values from the LUN job file under the LUN backup lock, held shared
 * so that readers do not block one another.
 */
#include "core/error.h"
#include "core/file_lock.h"
#include "core/section.h"
#include "migration/backup/backup_steps.h"

namespace {
constexpr char kSource[] = "lun_bkp_task_get";
constexpr int kLockWaitSeconds = 5;
}  // namespace

int VEMOLunBkpTaskGet(const char* szJob, VEMO_SZ_HASH** ppHash) {
  if (szJob == nullptr || ppHash == nullptr || *ppHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VLIBCFileLock(VLIBC_LOCK_LUNBKPTASK | LOCK_SH | LOCK_NB, kLockWaitSeconds) != 0) {
    return -1;
  }
  const int count = VLIBCFileGetSection(VEMO_LUN_BKP_CONF, szJob, ppHash);
  // The lock is released right after the read, whatever the read returned.
  VLIBCFileUnlock(VLIBC_LOCK_LUNBKPTASK);
  return count;
}
