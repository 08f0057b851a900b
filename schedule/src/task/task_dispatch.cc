/*
 * Runs one back-end operation, chosen as a pointer to a member of VEMO_SCHED_BACKEND, on the
 * task's back-end. A back-end with a matching number but an empty slot for the operation is passed
 * over, so a later back-end with the same number may serve. A failing result is logged here and
 * returned unchanged.
 */
#include "task/task_dispatch.h"

#include "core/error.h"
#include "core/log.h"

namespace vemo::schedule {

int DispatchTask(PVEMO_SCHED_TASK task, TaskOperation op, const char* name, const char* source,
                 Dispatched* how) {
  // Reset first, so that a caller reading it after an init failure sees kDone. Only an exhausted
  // search yields kNoBackend.
  if (how != nullptr) {
    *how = Dispatched::kDone;
  }
  if (VEMOSchedBackendInit() != 0) {
    Log(LOG_ERR, "%s:%d Init backend failed. " VEMO_ERROR_FORMAT, source, __LINE__,
        VEMO_ERROR_ARGS);
    return -1;
  }
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    const VEMO_SCHED_BACKEND* backend = VEMOSchedBackendGet(i);
    if (backend->number != task->Backend || backend->*op == nullptr) {
      continue;
    }
    const int result = (backend->*op)(task);
    if (result < 0) {
      Log(LOG_ERR, "%s:%d Failed to %s for backend [%ld] id:[%ld] " VEMO_ERROR_FORMAT, source,
          __LINE__, name, static_cast<long>(i), static_cast<long>(task->ID), VEMO_ERROR_ARGS);
    }
    return result;
  }
  Log(LOG_ERR, "%s:%d No %s backend (%ld) is found for task [%ld] ", source, __LINE__, name,
      static_cast<long>(task->Backend), static_cast<long>(task->ID));
  VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, source, __LINE__);
  if (how != nullptr) {
    *how = Dispatched::kNoBackend;
  }
  return -1;
}

}  // namespace vemo::schedule
