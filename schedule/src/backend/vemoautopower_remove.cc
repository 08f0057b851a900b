#include "core/log.h"
#include "file/schedule_lock.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_remove";
}  // namespace

int vemoautopower_remove(long id) {
  vemo::schedule::ScheduleLock lock(vemo::schedule::kPowerLock);
  if (!lock.ok()) {
    return -1;
  }
  const int removed = vemoautopower_set_by_id(id, nullptr);
  if (removed < 0) {
    vemo::Log(LOG_ERR, "%s:%d set task failed. [%ld] " VEMO_ERROR_FORMAT, kSource, __LINE__, id,
              VEMO_ERROR_ARGS);
    return -1;
  }
  if (removed == 0) {
    return 0;
  }
  if (vemoautopower_sync() != 0) {
    vemo::Log(LOG_ERR, "%s:%d sync power hw failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 1;
}
