#include <vector>

#include "backend/crontab_task_lines.h"
#include "core/error.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "crontab/crond_signal.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_sync";
}  // namespace

int vemoschedule_sync(void) {
  // The store stays locked until the crontab follows it, so that a synchronisation never
  // writes the lines of a store that another process has changed meanwhile.
  vemo::core::StoreLock store_lock(VEMO_SCHED_CONF_TMP);
  if (!store_lock.ok()) {
    return -1;
  }
  PVEMO_SCHED_TASK tasks = nullptr;
  if (vemoschedule_list_get(&tasks, nullptr) < 0) {
    vemo::Log(LOG_ERR, "%s:%d get task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (VEMOSchedTaskListSort(&tasks, "id", 1) != 0) {
    vemo::Log(LOG_ERR, "%s:%d failed to sort task list. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    VEMOSchedTaskListFree(&tasks);
    return -1;
  }
  // Every task line is made anew from the store.
  const bool written = vemo::schedule::RewriteTaskLines([tasks](auto* lines) {
    lines->clear();
    for (const VEMO_SCHED_TASK* task = tasks; task != nullptr; task = task->Next) {
      if (!vemo::schedule::AddTaskLine(*task, lines)) {
        return false;
      }
    }
    return true;
  });
  VEMOSchedTaskListFree(&tasks);
  if (!written) {
    vemo::Log(LOG_ERR, "%s:%d sync task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (vemo::schedule::HupCrond() != 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to hup crond.", kSource, __LINE__);
  }
  return 0;
}
