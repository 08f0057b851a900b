// The plug-in functions leave the caller's error code as it was: the code read on entry
// is recorded again, with the function's source and line, when the function returns.
#ifndef VEMO_SERVICE_PLUGIN_ERROR_KEEPER_H_
#define VEMO_SERVICE_PLUGIN_ERROR_KEEPER_H_

#include "core/error.h"

namespace vemo::service {

class ErrorCodeKeeper {
 public:
  ErrorCodeKeeper(const char* source, int line)
      : code_(VLIBCErrorCode()), source_(source), line_(line) {}
  ErrorCodeKeeper(const ErrorCodeKeeper&) = delete;
  ErrorCodeKeeper& operator=(const ErrorCodeKeeper&) = delete;
  ~ErrorCodeKeeper() { VLIBCErrorSet(code_, source_, line_); }

 private:
  int code_;
  const char* source_;
  int line_;
};

}  // namespace vemo::service

#endif  // VEMO_SERVICE_PLUGIN_ERROR_KEEPER_H_
