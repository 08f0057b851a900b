/*
 * Appends one line of text to a log file at an appliance path, then flushes and syncs it. Returns
 * 0, or -1 with the error state set.
 */
#include <cstdio>

#include "core/error.h"
#include "platform/file.h"

namespace {
constexpr char kSource[] = "error_log_set";
}  // namespace

int VLIBCErrorLogSet(const char* path, const char* text) {
  if (path == nullptr || text == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(path), "a+");
  // A null stream here means the open failed.
  std::FILE* out = file.Stream("a+");
  if (out == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  if (std::fputs(text, out) == EOF || std::fputc('\n', out) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  // A full disk shows only when the buffered text is flushed.
  if (std::fflush(out) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  file.Sync();
  return 0;
}
