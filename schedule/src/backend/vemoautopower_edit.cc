/*
 * Edits a power task under its current ID. The whole entry list of its kind is rewritten and
 * synchronised, and StoreAndSync's results 0 and 1 both map to 0.
 */
#include "backend/store_and_sync.h"
#include "core/log.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_edit";
}  // namespace

int vemoautopower_edit(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  return vemo::schedule::StoreAndSync(vemo::schedule::kPowerStore, pTask->ID, pTask,
                                      "sync hw autopower failed.", kSource) < 0
             ? -1
             : 0;
}
