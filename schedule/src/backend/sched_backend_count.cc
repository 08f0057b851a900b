/*
 * Returns how many back-ends the shared registry holds; a failed initialisation sets this to 0.
 */
#include "backend/backend_registry.h"
#include "schedule/backend.h"

int VEMOSchedBackendCount(void) {
  return vemo::schedule::Registry().count;
}
