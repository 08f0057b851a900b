/*
 * Sorts a Next-linked task list by the field at a `parm_table` index, using that entry's
 * comparison. It copies the record pointers into an array, sorts the array and relinks the
 * records. An order of 1 gives ascending order. Any other value links the sorted array back to
 * front, giving descending order in which equal records come in reverse of their list order.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/error.h"
#include "core/log.h"
#include "schedule/task.h"
#include "task/task_fields.h"

namespace {
constexpr char kSource[] = "sched_task_list_sort_ex";

// Deleter so the calloc'd pointer array is released with free() on every return path.
struct Free {
  void operator()(void* block) const { std::free(block); }
};

// Counts the entries before the empty-key terminator, which bounds the index so the terminator's
// null comparison is never used.
int TableSize() {
  int size = 0;
  while (parm_table[size].szKey[0] != '\0') {
    ++size;
  }
  return size;
}
}  // namespace

int VEMOSchedTaskListSortEx(PVEMO_SCHED_TASK* ppList, int index, int order) {
  VEMO_REQUIRE(ppList != nullptr, "((void *)0) != ppTaskList", -1);
  VEMO_REQUIRE(*ppList != nullptr, "NULL != *pTaskList", -1);
  VEMO_REQUIRE(index >= 0 && index < TableSize(), "0 <= index < table size", -1);
  int count = 0;
  for (PVEMO_SCHED_TASK task = *ppList; task != nullptr; task = task->Next) {
    ++count;
  }
  std::unique_ptr<PVEMO_SCHED_TASK[], Free> tasks(static_cast<PVEMO_SCHED_TASK*>(
      std::calloc(static_cast<size_t>(count), sizeof(PVEMO_SCHED_TASK))));
  if (!tasks) {
    vemo::Log(LOG_ERR, "%s:%d calloc [%d] failed. %m", kSource, __LINE__, count);
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  int n = 0;
  for (PVEMO_SCHED_TASK task = *ppList; task != nullptr; task = task->Next) {
    tasks[n++] = task;
  }
  const VEMO_SCHED_PARM& parm = parm_table[index];
  // A stable sort: records with equal values keep their list order.
  std::stable_sort(tasks.get(), tasks.get() + count,
                   [&parm](const VEMO_SCHED_TASK* a, const VEMO_SCHED_TASK* b) {
                     // Every entry below the terminator has a compare function, so fnCompare is
                     // never null here.
                     return parm.fnCompare(vemo::schedule::FieldOf(a, parm),
                                           vemo::schedule::FieldOf(b, parm)) < 0;
                   });
  for (int i = 0; i < count; ++i) {
    // For order 0 and sorted [A,B,C]: i=0 links C to B, i=1 links B to A, and i=2 gives A a null
    // Next, with C becoming the head.
    PVEMO_SCHED_TASK task = order == 1 ? tasks[i] : tasks[count - 1 - i];
    PVEMO_SCHED_TASK next = order == 1 ? (i + 1 < count ? tasks[i + 1] : nullptr)
                                       : (i + 1 < count ? tasks[count - 2 - i] : nullptr);
    task->Next = next;
  }
  *ppList = order == 1 ? tasks[0] : tasks[count - 1];
  return 0;
}
