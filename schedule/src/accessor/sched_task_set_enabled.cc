/*
 * Sets State to enabled only for value 1; any other value, such as 2, disables; -1 for NULL.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_enabled";
}  // namespace

int VEMOSchedTaskSetEnabled(PVEMO_SCHED_TASK pTask, int value) {
  return vemo::schedule::SetField(kSource, pTask, &VEMO_SCHED_TASK::State,
                                  value == 1 ? VEMO_SCHED_TASK_ENABLED : VEMO_SCHED_TASK_DISABLED);
}
