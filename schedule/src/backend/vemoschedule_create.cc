#include <cstdio>

#include "backend/store_and_sync.h"
#include "core/lock_file.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_create";
}  // namespace

int vemoschedule_create(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  // The store stays locked from choosing the ID until the task is stored, so that two
  // processes never hand out the same ID.
  vemo::core::StoreLock lock(VEMO_SCHED_CONF_TMP);
  if (!lock.ok()) {
    return -1;
  }
  long id = 0;
  if (vemoschedule_next_id_get(&id) != 0) {
    return -1;
  }
  if (pTask->Name[0] == '\0') {
    std::snprintf(pTask->Name, sizeof pTask->Name, "Task %ld", id);
  }
  pTask->ID = static_cast<int>(id);
  return vemo::schedule::StoreAndSync(vemo::schedule::kScheduleStore, id, pTask,
                                      "sync crontab failed.", kSource) < 0
             ? -1
             : 0;
}
