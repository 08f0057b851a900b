/*
 * Formats into a caller's heap buffer, or a new one when szBuf is NULL, growing it as needed.
 */
#include <cstdarg>
#include <cstdlib>

#include "core/error.h"
#include "core/str.h"
#include "str/str_format_retry.h"

namespace {
constexpr char kSource[] = "str_format_into";
}  // namespace

char* VLIBCStrFormatInto(char* szBuf, size_t* pcbAlloc, int* pcchLen, const char* format, ...) {
  if (pcbAlloc == nullptr || format == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  va_list args;
  va_start(args, format);
  // The result can differ from szBuf after growth, and *pcbAlloc is updated to match it.
  char* result = vemo::core::FormatWithRetries(szBuf, pcbAlloc, pcchLen, format, args);
  va_end(args);
  return result;
}
