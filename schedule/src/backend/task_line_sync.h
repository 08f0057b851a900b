// The crontab's follow-up of one changed ordinary task: its line alone is made anew from
// the store, the other task lines stay as the last synchronisation wrote them.
#ifndef VEMO_SCHEDULE_BACKEND_TASK_LINE_SYNC_H_
#define VEMO_SCHEDULE_BACKEND_TASK_LINE_SYNC_H_

namespace vemo::schedule {

// Replaces, adds or removes the crontab line of task `id` as the store now holds it (no
// line when the task is gone, disabled or unreadable), keeping the task lines ordered by
// ID after the other lines, then signals the cron daemon. The result is what
// vemoschedule_sync writes whenever the crontab followed the store before the change.
// 0, or -1 after logging.
int SyncTaskLine(long id);

// Removes the crontab line of task `id`, whatever the store holds, then signals the cron
// daemon: a task is removed from the crontab before the store, so that no power loss
// leaves a line that runs a task no longer stored. 0, or -1 after logging.
int RemoveTaskLine(long id);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_TASK_LINE_SYNC_H_
