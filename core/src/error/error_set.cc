/*
 * Records a code's low 16 bits with its source and line, replacing the earlier state; 0x12345
 * becomes 0x2345.
 */
#include "core/error.h"
#include "error/error_state.h"

namespace vemo::core {
ErrorState error_state;
}  // namespace vemo::core

void VLIBCErrorSet(int code, const char* file, int line) {
  vemo::core::error_state = {code & 0xFFFF, file, line};
}
