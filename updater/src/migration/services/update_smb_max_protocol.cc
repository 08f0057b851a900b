/*
 * Hands the SMB max-protocol step to MigrateCheckSmbMaxProtocol and returns its result.
 */
#include "migration/services/service_steps.h"

int UpdateSmbMaxProtocol(void) {
  return MigrateCheckSmbMaxProtocol();
}
