/*
 * Counts the code points of a UTF-8 string by converting it to UTF-16 and letting ICU count, so a
 * surrogate pair counts once. Invalid UTF-8 gives -1 with the conversion's error code set.
 */
#include <unicode/ustring.h>

#include <string>

#include "core/error.h"
#include "core/unicode.h"
#include "unicode/unicode_text.h"

namespace {
constexpr char kSource[] = "unicode_utf8_str_count_char";
}  // namespace

int VLIBCUnicodeUTF8StrCountChar(const char* sz) {
  if (sz == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::u16string wide;
  if (int code = vemo::core::Utf8ToUtf16(sz, &wide); code != 0) {
    VLIBCErrorSet(code, kSource, __LINE__);
    return -1;
  }
  return u_countChar32(wide.data(), static_cast<int32_t>(wide.size()));
}
