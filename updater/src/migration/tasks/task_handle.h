// An owned scheduled task record, freed when it goes out of scope.
#ifndef VEMO_UPDATER_MIGRATION_TASKS_TASK_HANDLE_H_
#define VEMO_UPDATER_MIGRATION_TASKS_TASK_HANDLE_H_

#include <memory>

#include "schedule/task.h"

namespace vemo::updater {

struct TaskDeleter {
  void operator()(PVEMO_SCHED_TASK task) const { VEMOSchedTaskFree(task); }
};

// A record from VEMOSchedTaskAlloc.
using TaskHandle = std::unique_ptr<VEMO_SCHED_TASK, TaskDeleter>;

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_TASKS_TASK_HANDLE_H_
