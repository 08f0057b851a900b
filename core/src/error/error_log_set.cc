#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "error_log_set";
}  // namespace

int VLIBCErrorLogSet(const char* path, const char* text) {
  if (path == nullptr || text == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::string resolved = vemo::platform::Env::Current()->Resolve(path);
  vemo::platform::UniqueFile file(std::fopen(resolved.c_str(), "a+"));
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  if (std::fputs(text, file.get()) == EOF || std::fputc('\n', file.get()) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  // A full disk shows only when the buffered text is flushed.
  if (std::fflush(file.get()) == EOF) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  fsync(fileno(file.get()));
  return 0;
}
