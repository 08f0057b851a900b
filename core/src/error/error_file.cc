/*
 * The source last given to VLIBCErrorSet; null after VLIBCErrorSetCode or before any.
 */
#include "core/error.h"
#include "error/error_state.h"

const char* VLIBCErrorFile(void) {
  return vemo::core::error_state.file;
}
