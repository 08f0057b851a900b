/*
 * Removes a power entry by ID and returns StoreAndSync's result: 1 when removed, 0 when absent, -1
 * on failure. The power store has no release step.
 */
#include "backend/store_and_sync.h"
#include "schedule/backend.h"

namespace {
constexpr char kSource[] = "vemoautopower_remove";
}  // namespace

int vemoautopower_remove(long id) {
  return vemo::schedule::StoreAndSync(vemo::schedule::kPowerStore, id, nullptr,
                                      "sync power hw failed.", kSource);
}
