/*
 * Fills a record by ID. An ID of -1 means a new task and gives the defaults of the back-end
 * already set in Backend; any other ID loads the stored task. IDs below -1 are refused. Returns 0,
 * or -1 after logging.
 */
#include "core/log.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_task_load";
}  // namespace

int VEMOSchedTaskLoad(long id, PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  VEMO_REQUIRE(id >= -1, "-1 <= id", -1);
  if (id == -1) {
    if (VEMOSchedTaskGetDefault(pTask) != 0) {
      vemo::Log(LOG_ERR, "%s:%d get default task failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return -1;
    }
    return 0;
  }
  if (VEMOSchedTaskGetByID(id, pTask) != 0) {
    vemo::Log(LOG_ERR, "%s:%d get task failed. [%ld] " VEMO_ERROR_FORMAT, kSource, __LINE__, id,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
