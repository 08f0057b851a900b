// The first step of removing an ordinary task: its crontab line goes before its section
// of the store, so that no power loss leaves a line that runs a task no longer stored.
#ifndef VEMO_SCHEDULE_BACKEND_REMOVE_TASK_LINE_H_
#define VEMO_SCHEDULE_BACKEND_REMOVE_TASK_LINE_H_

namespace vemo::schedule {

// Removes the crontab line of task `id`, whatever the store holds, then signals the cron
// daemon. 0, or -1 after logging.
int RemoveTaskLine(long id);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_REMOVE_TASK_LINE_H_
