/*
 * Creates a power task. AppArgs must be "poweron" or "poweroff", which picks the kind. The task's
 * ID is derived from that kind and its converted entry, a blank name gets a default, and the task
 * is then stored and synchronised.
 */
#include <cstdio>
#include <cstring>

#include "backend/power_task.h"
#include "backend/store_and_sync.h"
#include "core/error.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_create";
}  // namespace

int vemoautopower_create(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  const VEMOPowerEntry entry = vemo::schedule::TaskToPowerEntry(*pTask);
  int kind = 0;
  if (std::strcmp(pTask->AppArgs, "poweron") == 0) {
    kind = VEMO_POWER_ON;
  } else if (std::strcmp(pTask->AppArgs, "poweroff") == 0) {
    kind = VEMO_POWER_OFF;
  } else {
    vemo::Log(LOG_ERR, "%s:%d Invalid app args for power [%s]", kSource, __LINE__, pTask->AppArgs);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The ID is set before storing because the store finds entries by their derived ID. An existing
  // entry of the same kind with the same ID is replaced, not duplicated.
  pTask->ID = static_cast<int>(vemo::schedule::PowerId(kind, entry));
  if (pTask->Name[0] == '\0') {
    std::snprintf(pTask->Name, sizeof pTask->Name, "Power task");
  }
  // StoreAndSync's results 1 and 0 both become 0 here; only -1 is passed on.
  return vemo::schedule::StoreAndSync(vemo::schedule::kPowerStore, pTask->ID, pTask,
                                      "sync power hw failed.", kSource) < 0
             ? -1
             : 0;
}
