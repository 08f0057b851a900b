#include "backend/task_line_sync.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "backend/crontab_task_lines.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_status.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "core/section.h"
#include "crontab/crond_signal.h"
#include "schedule/backend.h"
#include "store/stored_task.h"

namespace vemo::schedule {
namespace {

constexpr char kSource[] = "vemoschedule_sync";

struct FreeTask {
  void operator()(VEMO_SCHED_TASK* task) const { VEMOSchedTaskFree(task); }
};
using Task = std::unique_ptr<VEMO_SCHED_TASK, FreeTask>;

// The new line of task `id` (none when the store holds no such task, or one that cannot
// run); false after logging.
bool NewLine(long id, std::vector<TaskLine>* line) {
  if (VLIBCFileExist(VEMO_SCHED_CONF_TMP) != 1) {
    return true;
  }
  char section[32];
  std::snprintf(section, sizeof section, "%ld", id);
  core::SzHash entries(VLIBCSzHashAlloc(4096));
  if (!entries || VLIBCFileGetSection(VEMO_SCHED_CONF_TMP, section, entries.ref()) < 0) {
    Log(LOG_ERR, "%s:%d get task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
        VEMO_ERROR_ARGS);
    return false;
  }
  if (entries.get()->nEntry == 0) {
    return true;
  }
  PVEMO_SCHED_TASK read = nullptr;
  switch (ReadStoredTask(section, entries.get(), kSource, &read)) {
    case StoredTask::kTask:
      break;
    case StoredTask::kNoTask:
      return true;
    case StoredTask::kFailed:
      return false;
  }
  const Task task(read);
  return AddTaskLine(*task, line);
}

}  // namespace

namespace {

// Puts `line` (none or one) in the place of the crontab line of task `id`, keeping the
// task lines ordered by ID, then signals the cron daemon. 0, or -1 after logging.
int ReplaceTaskLine(long id, std::vector<TaskLine> line) {
  const bool written = RewriteTaskLines([id, &line](std::vector<TaskLine>* lines) {
    lines->erase(std::remove_if(lines->begin(), lines->end(),
                                [id](const TaskLine& kept) { return kept.id == id; }),
                 lines->end());
    for (TaskLine& added : line) {
      const auto after = std::find_if(lines->begin(), lines->end(), [&added](const TaskLine& kept) {
        return kept.id > added.id;
      });
      lines->insert(after, std::move(added));
    }
    return true;
  });
  if (!written) {
    Log(LOG_ERR, "%s:%d sync task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
        VEMO_ERROR_ARGS);
    return -1;
  }
  if (HupCrond() != 0) {
    Log(LOG_ERR, "%s:%d Failed to hup crond.", kSource, __LINE__);
  }
  return 0;
}

}  // namespace

int SyncTaskLine(long id) {
  core::StoreLock store_lock(VEMO_SCHED_CONF_TMP);
  if (!store_lock.ok()) {
    return -1;
  }
  std::vector<TaskLine> line;
  if (!NewLine(id, &line)) {
    return -1;
  }
  return ReplaceTaskLine(id, std::move(line));
}

int RemoveTaskLine(long id) {
  return ReplaceTaskLine(id, {});
}

}  // namespace vemo::schedule
