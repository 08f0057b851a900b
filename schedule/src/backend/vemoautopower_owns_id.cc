/*
 * Decides ownership purely from the shape of the ID, by whether it decodes as a power ID; no store
 * is read and no lock is taken.
 */
#include "backend/power_task.h"
#include "schedule/backend.h"

int vemoautopower_owns_id(long id) {
  int kind = 0;
  VEMOPowerEntry entry;
  return vemo::schedule::DecodePowerId(id, &kind, &entry) ? 1 : 0;
}
