// The storage of the process-wide error state behind the VLIBCError functions.
#ifndef VEMO_CORE_ERROR_STATE_H_
#define VEMO_CORE_ERROR_STATE_H_

namespace vemo::core {

struct ErrorState {
  int code = 0;
  const char* file = nullptr;
  int line = 0;
};

extern ErrorState error_state;

}  // namespace vemo::core

#endif  // VEMO_CORE_ERROR_STATE_H_
