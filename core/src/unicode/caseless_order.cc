#include "unicode/caseless_order.h"

#include <cstring>

#include "core/error.h"
#include "core/unicode.h"
#include "unicode/unicode_text.h"

namespace vemo::core {

int CaselessKey(const char* text, const char* locale, std::u16string* key) {
  std::u16string wide;
  int code = Utf8ToUtf16(text, &wide);
  return code != 0 ? code : UpperUtf16(wide, locale, key);
}

int CollateKeys(const UCollator* collator, const std::u16string& a, const std::u16string& b) {
  switch (ucol_strcoll(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                       static_cast<int32_t>(b.size()))) {
    case UCOL_LESS:
      return -1;
    case UCOL_GREATER:
      return 1;
    default:
      return 0;
  }
}

int CaselessOrder(const char* a, const char* b) {
  // Opening the collator and reading the locale may record a failure; an order asked
  // for while sorting or searching is not one, so the caller's state is kept.
  const int code = VLIBCErrorCode();
  const char* file = VLIBCErrorFile();
  const int line = VLIBCErrorLine();
  const char* locale = nullptr;
  const UCollator* collator = VLIBCUnicodeOpenCollator();
  const bool have_locale = collator != nullptr && VLIBCUnicodeGetLocale(0, &locale) == 1;
  VLIBCErrorSet(code, file, line);
  if (!have_locale) {
    return std::strcmp(a, b);
  }
  std::u16string key_a;
  std::u16string key_b;
  const bool valid_a = CaselessKey(a, locale, &key_a) == 0;
  const bool valid_b = CaselessKey(b, locale, &key_b) == 0;
  if (valid_a && valid_b) {
    return CollateKeys(collator, key_a, key_b);
  }
  if (valid_a != valid_b) {
    return valid_a ? -1 : 1;
  }
  return std::strcmp(a, b);
}

}  // namespace vemo::core
