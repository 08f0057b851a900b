#include <cstdlib>
#include <vector>

#include "core/error.h"
#include "core/file_status.h"
#include "core/log.h"
#include "core/section_reader.h"
#include "schedule/backend.h"
#include "schedule/date.h"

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
  std::vector<vemo::core::Section> sections;
  if (!vemo::core::ReadSections(VEMO_SCHED_CONF_TMP, &sections)) {
    return -1;
  }
  PVEMO_SCHED_TASK local = nullptr;
  int count = 0;
  for (const vemo::core::Section& section : sections) {
    auto* task = static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK)));
    if (task == nullptr) {
      vemo::Log(LOG_ERR, "%s:%d malloc VEMO_SCHED_TASK failed. key:[%s]", kSource, __LINE__,
                section.name.c_str());
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      VEMOSchedTaskListFree(&local);
      return -1;
    }
    if (VEMOSchedInitTaskFromHash(task, section.entries.get()) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Init task from hash failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      VEMOSchedTaskFree(task);
      continue;
    }
    if (VEMOSchedNextTriggerTime(task) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to obtain next trigger time. id:[%ld]. " VEMO_ERROR_FORMAT,
                kSource, __LINE__, static_cast<long>(task->ID), VEMO_ERROR_ARGS);
      VEMOSchedTaskFree(task);
      continue;
    }
    if (filter != nullptr && filter(task) == 0) {
      VEMOSchedTaskFree(task);
      continue;
    }
    task->Backend = VEMO_SCHED_BACKEND_SCHEDULE;
    task->Next = local;
    local = task;
    ++count;
  }
  if (local != nullptr) {
    Append(ppList, local);
  }
  return count;
}
