/*
 * Looks up a registered back-end by its position; any index below 0 or at or past the count yields
 * null instead of reading past the table.
 */
#include "backend/backend_registry.h"
#include "schedule/backend.h"

const VEMO_SCHED_BACKEND* VEMOSchedBackendGet(int index) {
  const vemo::schedule::BackendRegistry& registry = vemo::schedule::Registry();
  return index >= 0 && index < registry.count ? &registry.backends[index] : nullptr;
}
