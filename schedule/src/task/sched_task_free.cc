/*
 * Frees a single record with free(). It does not follow Next, so whole lists go to
 * VEMOSchedTaskListFree.
 */
#include <cstdlib>

#include "schedule/task.h"

void VEMOSchedTaskFree(PVEMO_SCHED_TASK pTask) {
  std::free(pTask);
}
