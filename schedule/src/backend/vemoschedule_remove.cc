/*
 * Removes an ordinary task. StoreAndSync first removes its crontab line, then the stored section,
 * then rewrites the task lines, returning 1, 0 when absent, or -1.
 */
#include "backend/store_and_sync.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoschedule_remove";
}  // namespace

int vemoschedule_remove(long id) {
  return vemo::schedule::StoreAndSync(vemo::schedule::kScheduleStore, id, nullptr,
                                      "sync crontab failed.", kSource);
}
