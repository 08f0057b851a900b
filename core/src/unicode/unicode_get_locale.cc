/*
 * Hands out the library locale name after checking, once, that it is in a fixed list of supported
 * names. The result is cached in the shared unicode_locale, so later calls skip the check. An
 * unsupported name fails each call with not-found and leaves checked false.
 */
#include <cstring>

#include "core/log.h"
#include "core/unicode.h"
#include "unicode/unicode_locale.h"

namespace vemo::core {
UnicodeLocale unicode_locale;
}  // namespace vemo::core

namespace {
constexpr char kSource[] = "unicode_get_locale";

// The empty root name counts as supported.
constexpr const char* kSupported[] = {"",      "de_DE",      "en_US",       "es_ES",
                                      "fr_FR", "it_IT",      "ja_JP",       "ko_KR",
                                      "pt_BR", "zh__PINYIN", "zh_TW_STROKE"};
}  // namespace

int VLIBCUnicodeGetLocale(int /*reserved*/, const char** pszLocale) {
  // A null out pointer is refused with -1.
  VEMO_REQUIRE(nullptr != pszLocale, "((void *)0) != pszLocale", -1);
  auto& locale = vemo::core::unicode_locale;
  if (!locale.checked) {
    bool supported = false;
    for (const char* name : kSupported) {
      supported = supported || std::strcmp(name, locale.name) == 0;
    }
    if (!supported) {
      VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
      return -1;
    }
    locale.checked = true;
  }
  *pszLocale = locale.name;
  // Success is 1, and callers test for exactly that value.
  return 1;
}
