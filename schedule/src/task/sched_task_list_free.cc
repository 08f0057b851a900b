/*
 * Frees each record of a Next-linked list and leaves *ppList null. Next is read before each record
 * is freed.
 */
#include "schedule/task.h"

void VEMOSchedTaskListFree(PVEMO_SCHED_TASK* ppList) {
  if (ppList == nullptr) {
    return;
  }
  while (PVEMO_SCHED_TASK task = *ppList) {
    *ppList = task->Next;
    VEMOSchedTaskFree(task);
  }
}
