/*
 * Defines the stores of the two back-ends and the single locked step that every create, edit and
 * remove goes through. The step releases (on removal only), writes the entry, and then
 * synchronises. Only the schedule store has a release hook, so only its removals clear the
 * system's use of an entry before the entry leaves the store.
 */
#include "backend/store_and_sync.h"

#include "backend/remove_task_line.h"

#include "core/lock_file.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace vemo::schedule {

const BackendStore kScheduleStore = {VEMO_SCHED_CONF_TMP, vemoschedule_set_by_id, vemoschedule_sync,
                                     RemoveTaskLine};
const BackendStore kPowerStore = {VEMO_POWER_SCHED_CONF, vemoautopower_set_by_id,
                                  vemoautopower_sync, nullptr};

int StoreAndSync(const BackendStore& store, long id, const VEMO_SCHED_TASK* task,
                 const char* sync_failed, const char* source) {
  // The lock is held across release, write and sync, so another writer of the same store waits
  // until the system has caught up.
  core::StoreLock lock(store.path);
  if (!lock.ok()) {
    return -1;
  }
  // Release runs only when a task is removed, and before the store changes; if it fails, the store
  // is left as it was.
  if (task == nullptr && store.release != nullptr && store.release(id) != 0) {
    Log(LOG_ERR, "%s:%d %s " VEMO_ERROR_FORMAT, source, __LINE__, sync_failed, VEMO_ERROR_ARGS);
    return -1;
  }
  const int changed = store.set_by_id(id, task);
  if (changed < 0) {
    Log(LOG_ERR, "%s:%d set task failed. [%ld] " VEMO_ERROR_FORMAT, source, __LINE__, id,
        VEMO_ERROR_ARGS);
    return -1;
  }
  // Removing an ID the store does not hold skips the sync. A write that returns 0 for a task that
  // is present still syncs, and then 0 is returned.
  if (changed == 0 && task == nullptr) {
    return 0;
  }
  if (store.sync() != 0) {
    Log(LOG_ERR, "%s:%d %s " VEMO_ERROR_FORMAT, source, __LINE__, sync_failed, VEMO_ERROR_ARGS);
    return -1;
  }
  return changed;
}

}  // namespace vemo::schedule
