/*
 * Compares two UTF-8 strings caselessly by upper-casing both to UTF-16 under the library locale
 * and ordering them with the cached collator, giving -1, 0 or 1; every failure gives -2.
 */
#include <string>

#include "core/error.h"
#include "core/unicode.h"
#include "unicode/caseless_order.h"

namespace {
constexpr char kSource[] = "unicode_utf8_str_case_cmp";
}  // namespace

int VLIBCUnicodeUTF8StrCaseCmp(const char* szA, const char* szB) {
  if (szA == nullptr || szB == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -2;
  }
  const UCollator* collator = VLIBCUnicodeOpenCollator();
  const char* locale = nullptr;
  // These failures keep the error state that the collator or locale call set.
  if (collator == nullptr || VLIBCUnicodeGetLocale(0, &locale) != 1) {
    return -2;
  }
  std::u16string key_a;
  std::u16string key_b;
  // Unlike CaselessOrder, invalid UTF-8 is reported as an error and is not ordered after valid
  // strings.
  int code = vemo::core::CaselessKey(szA, locale, &key_a);
  if (code == 0) {
    code = vemo::core::CaselessKey(szB, locale, &key_b);
  }
  if (code != 0) {
    VLIBCErrorSet(code, kSource, __LINE__);
    return -2;
  }
  return vemo::core::CollateKeys(collator, key_a, key_b);
}
