/*
 * Sorts a task list by the field whose `parm_table` key equals szKey, passing that entry's index
 * on. An empty list is left as it is with result 0. An unknown key gives -1 without setting an
 * error.
 */
#include <cstring>

#include "core/log.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_task_list_sort";
}  // namespace

int VEMOSchedTaskListSort(PVEMO_SCHED_TASK* ppList, const char* szKey, int order) {
  VEMO_REQUIRE(ppList != nullptr, "((void *)0) != ppTaskList", -1);
  VEMO_REQUIRE(szKey != nullptr, "((void *)0) != szKey", -1);
  if (*ppList == nullptr) {
    return 0;
  }
  for (int i = 0; parm_table[i].szKey[0] != '\0'; ++i) {
    if (std::strcmp(parm_table[i].szKey, szKey) == 0) {
      return VEMOSchedTaskListSortEx(ppList, i, order);
    }
  }
  return -1;
}
