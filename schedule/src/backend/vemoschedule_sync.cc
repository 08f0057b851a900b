#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/crontab_task_lines.h"
#include "core/error.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "crontab/crond_signal.h"
#include "schedule/backend.h"
#include "store/stored_task.h"

namespace {

constexpr char kSource[] = "vemoschedule_sync";
// The conversions of the store's sections log as the listing does.
constexpr char kListSource[] = "vemoschedule_list_get";

struct FreeTask {
  void operator()(VEMO_SCHED_TASK* task) const { VEMOSchedTaskFree(task); }
};
using Task = std::unique_ptr<VEMO_SCHED_TASK, FreeTask>;

enum class Lines {
  kMade,
  kStoreFailed,  // the store cannot be read (logged by the caller)
  kLineFailed,   // a line does not fit its buffer (0x0B00)
};

// The task lines of every stored task, ordered by ID, made from one section at a time.
Lines StoreTaskLines(std::vector<vemo::schedule::TaskLine>* lines) {
  bool line_failed = false;
  const bool read = vemo::schedule::ForEachStoredTask(kListSource, [&](PVEMO_SCHED_TASK made) {
    const Task task(made);
    line_failed = !vemo::schedule::AddTaskLine(*task, lines);
    return !line_failed;
  });
  if (line_failed) {
    return Lines::kLineFailed;
  }
  if (!read) {
    return Lines::kStoreFailed;
  }
  std::stable_sort(lines->begin(), lines->end(),
                   [](const auto& a, const auto& b) { return a.id < b.id; });
  return Lines::kMade;
}

}  // namespace

int vemoschedule_sync(void) {
  // The store stays locked until the crontab follows it, so that a synchronisation never
  // writes the lines of a store that another process has changed meanwhile.
  vemo::core::StoreLock store_lock(VEMO_SCHED_CONF_TMP);
  if (!store_lock.ok()) {
    return -1;
  }
  std::vector<vemo::schedule::TaskLine> made;
  const Lines result = StoreTaskLines(&made);
  if (result == Lines::kStoreFailed) {
    vemo::Log(LOG_ERR, "%s:%d get task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  // Every task line is made anew from the store.
  const bool written = vemo::schedule::RewriteTaskLines([&](auto* lines) {
    *lines = std::move(made);
    return result == Lines::kMade;
  });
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
