#include <cstdio>
#include <cstring>

#include "backend/power_task.h"
#include "core/error.h"
#include "core/log.h"
#include "file/schedule_lock.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_create";
}  // namespace

int vemoautopower_create(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  const VEMOPowerEntry entry = vemo::schedule::TaskToPowerEntry(*pTask);
  int kind;
  if (std::strcmp(pTask->AppArgs, "poweron") == 0) {
    kind = VEMO_POWER_ON;
  } else if (std::strcmp(pTask->AppArgs, "poweroff") == 0) {
    kind = VEMO_POWER_OFF;
  } else {
    vemo::Log(LOG_ERR, "%s:%d Invalid app args for power [%s]", kSource, __LINE__,
              pTask->AppArgs);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  pTask->ID = static_cast<int>(vemo::schedule::PowerId(kind, entry));
  if (pTask->Name[0] == '\0') {
    std::snprintf(pTask->Name, sizeof pTask->Name, "Power task");
  }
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
    vemo::Log(LOG_ERR, "%s:%d sync power hw failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  return 0;
}
