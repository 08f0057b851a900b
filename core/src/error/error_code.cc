/*
 * The code last recorded by VLIBCErrorSet or VLIBCErrorSetCode; 0 before any.
 */
#include "core/error.h"
#include "error/error_state.h"

int VLIBCErrorCode(void) {
  return vemo::core::error_state.code;
}
