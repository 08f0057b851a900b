/*
 * Allocates a zeroed task record, marks it for the schedule back-end and fills it with that
 * back-end's defaults. The caller frees it with VEMOSchedTaskFree, and on failure nothing is left
 * allocated.
 */
#include <cstdlib>

#include "core/error.h"
#include "core/log.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_task_alloc";
}  // namespace

PVEMO_SCHED_TASK VEMOSchedTaskAlloc(void) {
  auto* task = static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK)));
  if (task == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d Allocate VEMO_SCHED_TASK failed. %m", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return nullptr;
  }
  // Must be set before VEMOSchedTaskGetDefault, which picks the back-end by this number.
  task->Backend = VEMO_SCHED_BACKEND_SCHEDULE;
  if (VEMOSchedTaskGetDefault(task) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Init task to default failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    std::free(task);
    return nullptr;
  }
  return task;
}
