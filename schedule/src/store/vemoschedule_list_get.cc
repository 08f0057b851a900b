#include <string>

#include "core/error.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section_reader.h"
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
  if (VLIBCFileExist(VEMO_SCHED_CONF_TMP) != 1) {
    return 0;
  }
  PVEMO_SCHED_TASK local = nullptr;
  int count = 0;
  // One section at a time: only its entries and the records made so far are held.
  const bool read = vemo::core::ForEachSection(
      VEMO_SCHED_CONF_TMP, [&](const std::string& name, vemo::core::SzHash* entries) {
        PVEMO_SCHED_TASK task = nullptr;
        switch (vemo::schedule::ReadStoredTask(name.c_str(), entries->get(), kSource, &task)) {
          case vemo::schedule::StoredTask::kTask:
            break;
          case vemo::schedule::StoredTask::kNoTask:
            return true;
          case vemo::schedule::StoredTask::kFailed:
            return false;
        }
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
