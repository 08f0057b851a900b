/*
 * Lists the stored power entries as task records. Power-on entries are read and converted first,
 * then power-off; each record is kept only if the filter accepts it. Kept records are pushed onto
 * the head of a local list and then appended to the end of the caller's list, so they come out in
 * reverse reading order, with power-off entries first.
 */
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backend/power_task.h"
#include "core/error.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_list_get";

// The record of entry `index` of the kind; null after logging.
PVEMO_SCHED_TASK EntryTask(int kind, int index, const VEMOPowerEntry& entry) {
  // calloc zeroes the record, so Next and every field that the defaults do not set start at zero.
  auto* task = static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK)));
  if (task == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d malloc VEMO_SCHED_TASK failed.", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return nullptr;
  }
  // A failure frees this one record before returning null, so the caller has only its own list to
  // free.
  if (vemoautopower_get_default(task) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Get default failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    VEMOSchedTaskFree(task);
    return nullptr;
  }
  // Numbering restarts at 0 for each kind: the second power-off entry is named "PowerOff task 1".
  std::snprintf(task->Name, sizeof task->Name, "Power%s task %d",
                kind == VEMO_POWER_ON ? "On" : "Off", index);
  task->ID = static_cast<int>(vemo::schedule::PowerId(kind, entry));
  if (vemo::schedule::PowerEntryToTask(kind, entry, task, kSource) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Get task from Power schedule failed. ", kSource, __LINE__);
    VEMOSchedTaskFree(task);
    return nullptr;
  }
  return task;
}
}  // namespace

int vemoautopower_list_get(PVEMO_SCHED_TASK* ppList, VEMO_SCHED_FILTER filter) {
  VEMO_REQUIRE(ppList != nullptr, "((void *)0) != ppTaskList", -1);
  PVEMO_SCHED_TASK local = nullptr;
  int count = 0;
  for (int kind : {VEMO_POWER_ON, VEMO_POWER_OFF}) {
    std::vector<VEMOPowerEntry> entries;
    if (!vemo::schedule::ReadPowerEntries(kind, &entries, kSource)) {
      // A failure frees only the records made during this call; the caller's list is left as it
      // was.
      VEMOSchedTaskListFree(&local);
      return -1;
    }
    for (size_t k = 0; k < entries.size(); ++k) {
      PVEMO_SCHED_TASK task = EntryTask(kind, static_cast<int>(k), entries[k]);
      if (task == nullptr) {
        VEMOSchedTaskListFree(&local);
        return -1;
      }
      // A filter returning 0 drops and frees the record; a null filter keeps every record.
      if (filter != nullptr && filter(task) == 0) {
        VEMOSchedTaskFree(task);
        continue;
      }
      task->Next = local;
      local = task;
      ++count;
    }
  }
  // Walks to the tail so the caller's records stay in front. When *ppList is null, the new records
  // become the whole list.
  PVEMO_SCHED_TASK* tail = ppList;
  while (*tail != nullptr) {
    tail = &(*tail)->Next;
  }
  *tail = local;
  // The count covers only the records added by this call, not those already in the caller's list.
  return count;
}
