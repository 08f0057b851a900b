/*
 * Fills the shared registry once, with the ordinary schedule back-end first and then the power
 * back-end; once that has succeeded, later calls return 0 at once.
 */
#include "backend/backend_registry.h"
#include "schedule/backend.h"

int VEMOSchedBackendInit(void) {
  vemo::schedule::BackendRegistry& registry = vemo::schedule::Registry();
  if (registry.initialised) {
    return 0;
  }
  // If either registration fails, count goes back to 0 so no half-filled table is seen, and
  // initialised stays false so the next call tries again from the start.
  if (!vemo::schedule::RegisterBackend(VEMO_SCHED_BACKEND_SCHEDULE, "vemoschedule",
                                       vemoschedule_init, "vemoschedule_init") ||
      !vemo::schedule::RegisterBackend(VEMO_SCHED_BACKEND_AUTOPOWER, "vemoautopower",
                                       vemoautopower_init, "vemoautopower_init")) {
    registry.count = 0;
    return -1;
  }
  registry.initialised = true;
  return 0;
}
