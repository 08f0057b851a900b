/*
 * printf-style formatting into a new 256-byte heap buffer grown to fit; returns NULL on failure.
 */
#include <cstdarg>

#include "core/str.h"
#include "str/str_format_retry.h"

char* VLIBCStrFormat(const char* format, ...) {
  size_t size = 0;
  va_list args;
  va_start(args, format);
  char* result = vemo::core::FormatWithRetries(nullptr, &size, nullptr, format, args);
  va_end(args);
  return result;
}
