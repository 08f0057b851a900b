// The tasks that a conversion step of schedules stored on an earlier boot. The step runs
// again at the next boot when that boot was cut short, and must then take the task it
// stored before instead of storing the same schedule a second time.
#ifndef VEMO_UPDATER_MIGRATION_TASKS_STORED_TASKS_H_
#define VEMO_UPDATER_MIGRATION_TASKS_STORED_TASKS_H_

#include <set>

#include "schedule/task.h"

namespace vemo::updater {

class StoredTasks {
 public:
  // The ID of a stored task with the command, app, name, week, run hour and run minute
  // of `task` that this object has not handed out or been told of yet, which it then
  // counts as taken; -1 when there is none (or the store cannot be read).
  long Take(const VEMO_SCHED_TASK& task);

  // Counts the task `id`, just stored, as taken.
  void Taken(long id) { taken_.insert(id); }

 private:
  std::set<long> taken_;
};

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_TASKS_STORED_TASKS_H_
