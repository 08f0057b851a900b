/*
 * Upper-cases a UTF-8 string under the library locale by going through UTF-16 and back, returning
 * the byte length without the NUL. That length is returned even when it does not fit, so a cbOut
 * of 0 only measures.
 */
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/unicode.h"
#include "unicode/unicode_text.h"

namespace {
constexpr char kSource[] = "unicode_utf8_str_upper";
}  // namespace

int VLIBCUnicodeUTF8StrUpper(const char* sz, char* szOut, int cbOut) {
  if (sz == nullptr || cbOut < 0 || (cbOut > 0 && szOut == nullptr)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // Empty input returns 0 before the locale is checked, so it succeeds even under an unsupported
  // locale.
  if (*sz == '\0') {
    if (cbOut > 0) {
      szOut[0] = '\0';
    }
    return 0;
  }
  const char* locale = nullptr;
  if (VLIBCUnicodeGetLocale(0, &locale) != 1) {
    return -1;
  }
  std::u16string wide;
  std::u16string upper;
  std::string result;
  int code = vemo::core::Utf8ToUtf16(sz, &wide);
  if (code == 0) {
    code = vemo::core::UpperUtf16(wide, locale, &upper);
  }
  if (code == 0) {
    code = vemo::core::Utf16ToUtf8(upper, &result);
  }
  if (code != 0) {
    VLIBCErrorSet(code, kSource, __LINE__);
    return -1;
  }
  const int length = static_cast<int>(result.size());
  if (cbOut > 0) {
    // The NUL needs one more byte, so the length must be below cbOut. A buffer that is too small
    // gets an empty string; for example "abc" with cbOut 3.
    if (length < cbOut) {
      std::memcpy(szOut, result.c_str(), result.size() + 1);
    } else {
      szOut[0] = '\0';
    }
  }
  return length;
}
