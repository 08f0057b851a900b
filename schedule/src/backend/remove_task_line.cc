/*
 * Drops every crontab task line with the given ID by rewriting the crontab with a filtering edit,
 * then signals the cron daemon.
 */
#include "backend/remove_task_line.h"

#include <algorithm>
#include <vector>

#include "backend/crontab_task_lines.h"
#include "core/error.h"
#include "core/log.h"
#include "crontab/crond_signal.h"

namespace vemo::schedule {
namespace {
constexpr char kSource[] = "vemoschedule_sync";
}  // namespace

int RemoveTaskLine(long id) {
  // With no matching line nothing changes, so the crontab is not rewritten.
  const bool written = RewriteTaskLines([id](std::vector<TaskLine>* lines) {
    lines->erase(std::remove_if(lines->begin(), lines->end(),
                                [id](const TaskLine& kept) { return kept.id == id; }),
                 lines->end());
    return true;
  });
  if (!written) {
    Log(LOG_ERR, "%s:%d sync task list failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
        VEMO_ERROR_ARGS);
    return -1;
  }
  // A failed signal is only logged: the crontab is already rewritten, so 0 is still returned.
  if (HupCrond() != 0) {
    Log(LOG_ERR, "%s:%d Failed to hup crond.", kSource, __LINE__);
  }
  return 0;
}

}  // namespace vemo::schedule
