/*
 * Calls VLIBCStrFormatV until it stops asking for a retry, starting from a fresh 256-byte buffer
 * when none is given.
 */
#include "str/str_format_retry.h"

#include <cstdlib>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_format_retry";
constexpr size_t kInitialSize = 256;
}  // namespace

namespace vemo::core {

char* FormatWithRetries(char* buffer, size_t* size, int* length, const char* format, va_list args) {
  if (buffer == nullptr) {
    buffer = static_cast<char*>(std::malloc(kInitialSize));
    if (buffer == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      return nullptr;
    }
    *size = kInitialSize;
  }
  // 1 is VLIBCStrFormatV's "grown, try again". For example, 300 characters into 256 bytes grow the
  // buffer to 301, and the second pass fits.
  int result = 1;
  while (result == 1) {
    va_list attempt;
    // vsnprintf consumes its argument list, so each pass gets a fresh copy.
    va_copy(attempt, args);
    result = VLIBCStrFormatV(&buffer, size, length, format, attempt);
    va_end(attempt);
  }
  if (result != 0) {
    std::free(buffer);  // NULL when VLIBCStrFormatV has freed it
    return nullptr;
  }
  return buffer;
}

}  // namespace vemo::core
