#include "core/log.h"
#include "file/schedule_lock.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_edit";
}  // namespace

int vemoautopower_edit(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  vemo::schedule::ScheduleLock lock(vemo::schedule::kPowerLock);
  if (!lock.ok()) {
    return -1;
  }
  if (vemoautopower_set_by_id(pTask->ID, pTask) < 0) {
    vemo::Log(LOG_ERR, "%s:%d set task failed. [%ld] " VEMO_ERROR_FORMAT, kSource, __LINE__,
              static_cast<long>(pTask->ID), VEMO_ERROR_ARGS);
    return -1;
  }
  if (vemoautopower_sync() != 0) {
    vemo::Log(LOG_ERR, "%s:%d sync hw autopower failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
