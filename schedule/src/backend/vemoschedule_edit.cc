/*
 * Edits an ordinary task under its existing ID. The store's sync rewrites every task line of the
 * crontab, and StoreAndSync's results 0 and 1 both become 0.
 */
#include "backend/store_and_sync.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_edit";
}  // namespace

int vemoschedule_edit(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  return vemo::schedule::StoreAndSync(vemo::schedule::kScheduleStore, pTask->ID, pTask,
                                      "sync crontab failed.", kSource) < 0
             ? -1
             : 0;
}
