#include "error/error_state.h"

namespace vemo::core {

ErrorState error_state;

}  // namespace vemo::core
