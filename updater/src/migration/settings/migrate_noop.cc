/*
 * Returns 0 without touching anything, for a step that needs no work.
 */
#include "migration/settings/settings_steps.h"

int MigrateNoop(void) {
  return 0;
}
