/*
 * Keeps the first failure cause noted and prints it with the failed code's meaning to stderr.
 */
#include "driver/status/failure_cause.h"

#include <cstdio>

#include "updater/update_error.h"

namespace vemo::updater {
namespace {

std::string& Cause() {
  // A function-local static, built on first use.
  static std::string cause;
  return cause;
}

}  // namespace

void NoteFailureCause(const std::string& cause) {
  // The first cause wins; later ones are ignored.
  if (Cause().empty()) {
    Cause() = cause;
  }
}

void ReportFailure(int code) {
  const UpdateErrorInfo* info = UPDTUpdateErrorInfo(code);
  std::fprintf(stderr, "updater: Failed to accomplish the update! (errno = %d): %s%s%s\n", code,
               info != nullptr ? info->meaning : "unknown error", Cause().empty() ? "" : ": ",
               Cause().c_str());
}

}  // namespace vemo::updater
