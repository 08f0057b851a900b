// The notification of a task change to the plug-ins of module "task_scheduler": the
// event ("task_edit" or "task_create") with the stored task's values as ORG_ arguments
// and the new task's as NEW_ arguments, sent before (stage 4) and after (stage 5) the
// change with its result.
#ifndef VEMO_SCHEDULE_TASK_TASK_NOTIFICATION_H_
#define VEMO_SCHEDULE_TASK_TASK_NOTIFICATION_H_

#include "schedule/task.h"
#include "service/plugin.h"

namespace vemo::schedule {

class TaskNotification {
 public:
  // Prepares the event; either task may be NULL (its arguments are then not set).
  TaskNotification(const char* event, const VEMO_SCHED_TASK* stored,
                   const VEMO_SCHED_TASK* changed);
  ~TaskNotification();
  TaskNotification(const TaskNotification&) = delete;
  TaskNotification& operator=(const TaskNotification&) = delete;

  bool ok() const { return prepared_; }

  // Sets "RESULT" and the arguments, then runs the plug-ins of the stage
  // (VEMO_PLUGIN_ACTION_PRE or VEMO_PLUGIN_ACTION_POST). 0, or -1 (also when the
  // notification was not prepared).
  int Send(int stage, int result);

 private:
  VEMO_PLUGIN_HANDLE handle_ = {};
  bool prepared_ = false;
  const VEMO_SCHED_TASK* stored_;
  const VEMO_SCHED_TASK* changed_;
};

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_TASK_TASK_NOTIFICATION_H_
