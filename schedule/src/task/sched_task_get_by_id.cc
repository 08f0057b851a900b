/*
 * Fills a record with the stored task for an ID by asking each registered back-end in turn. A
 * back-end is skipped if its owns_id refuses the ID or it has no get_by_id. A get_by_id result of
 * 1 means found and ends the search with 0. A negative result stops the search with -1, even if a
 * later back-end holds the ID. Any other result moves on to the next back-end, and if none finds
 * the ID the result is -1 with a not-found error.
 */
#include "core/error.h"
#include "core/log.h"
#include "schedule/backend.h"
#include "schedule/task.h"

namespace {
constexpr char kSource[] = "sched_task_get_by_id";
}  // namespace

int VEMOSchedTaskGetByID(long id, PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  if (VEMOSchedBackendInit() != 0) {
    vemo::Log(LOG_ERR, "%s:%d Init backend failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    const VEMO_SCHED_BACKEND* backend = VEMOSchedBackendGet(i);
    if ((backend->owns_id != nullptr && !backend->owns_id(id)) || backend->get_by_id == nullptr) {
      continue;
    }
    const int found = backend->get_by_id(id, pTask);
    if (found < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to get_by_id for backend [%d] id:[%ld] " VEMO_ERROR_FORMAT,
                kSource, __LINE__, i, id, VEMO_ERROR_ARGS);
      return -1;
    }
    if (found == 1) {
      return 0;
    }
  }
  vemo::Log(LOG_ERR, "%s:%d No %s backend is found for task [%ld] ", kSource, __LINE__, "get_by_id",
            id);
  VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
  return -1;
}
