#include <string>

#include "core/error.h"
#include "core/log.h"
#include "schedule/backend.h"
#include "store/stored_task.h"

namespace {
constexpr char kSource[] = "vemoschedule_list_get";

// Appends `local` behind the last record of *list (or makes it the list).
void Append(PVEMO_SCHED_TASK* list, PVEMO_SCHED_TASK local) {
  PVEMO_SCHED_TASK* tail = list;
  while (*tail != nullptr) {
    tail = &(*tail)->Next;
  }
  *tail = local;
}
}  // namespace

int vemoschedule_list_get(PVEMO_SCHED_TASK* ppList, VEMO_SCHED_FILTER filter) {
  VEMO_REQUIRE(ppList != nullptr, "((void *)0) != ppTaskList", -1);
  PVEMO_SCHED_TASK local = nullptr;
  int count = 0;
  // One section at a time: only its entries and the records made so far are held.
  const bool read = vemo::schedule::ForEachStoredTask(kSource, [&](PVEMO_SCHED_TASK task) {
    if (filter != nullptr && filter(task) == 0) {
      VEMOSchedTaskFree(task);
      return true;
    }
    task->Backend = VEMO_SCHED_BACKEND_SCHEDULE;
    task->Next = local;
    local = task;
    ++count;
    return true;
  });
  if (!read) {
    VEMOSchedTaskListFree(&local);
    return -1;
  }
  if (local != nullptr) {
    Append(ppList, local);
  }
  return count;
}
