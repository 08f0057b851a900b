/*
 * Records a code's low 16 bits and clears the source and line.
 */
#include "core/error.h"
#include "error/error_state.h"

void VLIBCErrorSetCode(int code) {
  vemo::core::error_state = {code & 0xFFFF, nullptr, 0};
}
