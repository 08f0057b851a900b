/*
 * Upper-cases a NUL-terminated UTF-16 string under the library locale into a caller-owned buffer,
 * growing it with realloc when it is too small. *pcchOut holds the capacity in units and is
 * updated after growth. Returns the length without the NUL, or -1.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/unicode.h"
#include "unicode/unicode_text.h"

namespace {
constexpr char kSource[] = "unicode_utf16_str_upper";
}  // namespace

int VLIBCUnicodeUTF16StrUpper(const char16_t* wsz, char16_t** pwszOut, int* pcchOut) {
  if (wsz == nullptr || pwszOut == nullptr || pcchOut == nullptr || *pcchOut < 0 ||
      (*pwszOut == nullptr && *pcchOut != 0)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const char* locale = nullptr;
  if (VLIBCUnicodeGetLocale(0, &locale) != 1) {
    return -1;
  }
  std::u16string upper;
  if (int code = vemo::core::UpperUtf16(wsz, locale, &upper); code != 0) {
    VLIBCErrorSet(code, kSource, __LINE__);
    return -1;
  }
  // Example: "straße" upper-cases to "STRASSE", 7 units, so 8 are needed with the NUL.
  const size_t needed = upper.size() + 1;
  if (needed > static_cast<size_t>(*pcchOut)) {
    void* grown = std::realloc(*pwszOut, needed * sizeof(char16_t));
    // On failure the caller keeps the old buffer and capacity.
    if (grown == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      return -1;
    }
    *pwszOut = static_cast<char16_t*>(grown);
    *pcchOut = static_cast<int>(needed);
  }
  std::memcpy(*pwszOut, upper.c_str(), needed * sizeof(char16_t));
  return static_cast<int>(upper.size());
}
