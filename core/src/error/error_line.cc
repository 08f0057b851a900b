/*
 * The line last given to VLIBCErrorSet; 0 after VLIBCErrorSetCode or before any.
 */
#include "core/error.h"
#include "error/error_state.h"

int VLIBCErrorLine(void) {
  return vemo::core::error_state.line;
}
