/*
 * Log formats a message into a 512-byte stack buffer, or into a heap string of the exact size when
 * it is longer. It hands the text to the environment's syslog and leaves errno as the caller had
 * it. The other helpers read the error state, or log a bad argument and record its code.
 */
#include "core/log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/env.h"

namespace vemo {

void Log(int priority, const char* format, ...) {
  const int saved_errno = errno;
  char small[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    errno = saved_errno;
    return;
  }
  std::string text;
  if (static_cast<size_t>(length) < sizeof small) {
    text.assign(small, static_cast<size_t>(length));
  } else {
    // Example: a 600-byte message returns 600, gets 601 bytes for the NUL, and is cut back to 600.
    text.resize(static_cast<size_t>(length) + 1);
    errno = saved_errno;  // "%m" reads errno again
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(length));
  }
  platform::Env::Current()->Syslog(priority, text);
  errno = saved_errno;
}

const char* ErrorFileText() {
  const char* file = VLIBCErrorFile();
  return file != nullptr ? file : "(null)";
}

void InvalidArgument(const char* source, int line, const char* condition, int code) {
  Log(LOG_ERR, "%s:%d Invaild Argument (%s)=[%d]\n", source, line, condition, 0);
  VLIBCErrorSet(code, source, line);
}

}  // namespace vemo
