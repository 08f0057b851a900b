/*
 * Finds stored scheduler tasks that match a task's command, app, name, week and run time. Each
 * matching ID is handed out at most once per StoredTasks object, tracked through taken_.
 */
#include "migration/tasks/stored_tasks.h"

#include <cstring>

#include "schedule/backend.h"

namespace vemo::updater {

namespace {

bool SameSchedule(const VEMO_SCHED_TASK& a, const VEMO_SCHED_TASK& b) {
  return std::strcmp(a.Cmd, b.Cmd) == 0 && std::strcmp(a.App, b.App) == 0 &&
         std::strcmp(a.Name, b.Name) == 0 && std::strcmp(a.Week, b.Week) == 0 &&
         a.RunHour == b.RunHour && a.RunMin == b.RunMin;
}

// Frees a list of stored tasks.
struct TaskList {
  TaskList() = default;
  // Passes head to VEMOSchedTaskListFree on every return from Take. Copies and moves are deleted,
  // so the list is freed only once.
  ~TaskList() { VEMOSchedTaskListFree(&head); }
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;
  TaskList(TaskList&&) = delete;
  TaskList& operator=(TaskList&&) = delete;
  PVEMO_SCHED_TASK head = nullptr;
};

}  // namespace

long StoredTasks::Take(const VEMO_SCHED_TASK& task) {
  TaskList list;
  if (vemoschedule_list_get(&list.head, nullptr) < 0) {
    return -1;
  }
  for (const VEMO_SCHED_TASK* stored = list.head; stored != nullptr; stored = stored->Next) {
    const long id = stored->ID;
    // insert().second is false for an ID already taken, so the scan moves on. Two identical stored
    // tasks therefore serve two lines.
    if (SameSchedule(*stored, task) && taken_.insert(id).second) {
      return id;
    }
  }
  return -1;
}

}  // namespace vemo::updater
