/*
 * Stores a record. An ID of -1 means it is not yet stored and goes to VEMOSchedTaskCreate; any
 * other ID goes to VEMOSchedTaskEdit. Returns 0, or -1 after logging which of the two failed.
 */
#include "core/log.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_task_save";
}  // namespace

int VEMOSchedTaskSave(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  if (pTask->ID == -1) {
    if (VEMOSchedTaskCreate(pTask) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Add task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return -1;
    }
    return 0;
  }
  if (VEMOSchedTaskEdit(pTask) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Set task failed. [%ld] " VEMO_ERROR_FORMAT, kSource, __LINE__,
              static_cast<long>(pTask->ID), VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
