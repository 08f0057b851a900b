/*
 * Tests the Unicode helpers: UTF-8 and UTF-16 upper-casing with full mappings that can lengthen
 * text, caseless comparison through collation, code point counting, and locale and collator
 * lookup. Bad arguments set VLIBC_ERR_BAD_PARAMETER and malformed UTF-8 sets VLIBC_ERR_UNICODE,
 * both read back through VLIBCErrorCode. The locale test changes the global unicode_locale and
 * restores it afterwards.
 */
#include "core/unicode.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "unicode/unicode_locale.h"

namespace {

TEST(UnicodeUpperTest, UpperCasesByUnicodeRules) {
  struct Case {
    const char* input;
    const char* upper;
  };
  const Case cases[] = {
      {"straße", "STRASSE"},  // sharp s becomes two letters: 7 bytes to 7
      {"ß", "SS"},            // 2 bytes to 2
      {"ßß", "SSSS"},         // 4 bytes to 4
      {"größe", "GRÖSSE"},    // 7 bytes to 7
      {"äöü abc 123", "ÄÖÜ ABC 123"},
      {"ﬁ", "FI"},  // a ligature of 3 bytes becomes 2 letters
      {"ǆ", "Ǆ"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[64];
    // The return value is the result's byte length without the terminator.
    EXPECT_EQ(VLIBCUnicodeUTF8StrUpper(c.input, out, sizeof out), static_cast<int>(strlen(c.upper)))
        << c.input;
    EXPECT_STREQ(out, c.upper);
  }
}

TEST(UnicodeUpperTest, ReportsTheLengthWhenTheOutputIsTooSmall) {
  // "ßa" is 3 bytes; upper-cased "SSA" needs 4 with the terminator.
  char out[8];
  memset(out, 'Z', sizeof out);
  // The result is 3 bytes but only 3 fit with no room for a NUL, so only out[0] is set to NUL and
  // the rest stays 'Z'; the needed length is still returned.
  EXPECT_EQ(VLIBCUnicodeUTF8StrUpper("ßa", out, 3), 3);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(out[1], 'Z');
  EXPECT_EQ(VLIBCUnicodeUTF8StrUpper("ßa", out, 4), 3);
  EXPECT_STREQ(out, "SSA");
  EXPECT_EQ(VLIBCUnicodeUTF8StrUpper("ßa", nullptr, 0), 3);  // a length query

  struct Case {
    const char* name;
    const char* input;
    char* out;
    int size;
    int code;
  };
  const Case cases[] = {
      {"NULL string", nullptr, out, 8, VLIBC_ERR_BAD_PARAMETER},
      {"negative size", "a", out, -1, VLIBC_ERR_BAD_PARAMETER},
      {"NULL output with a size", "a", nullptr, 8, VLIBC_ERR_BAD_PARAMETER},
      {"truncated sequence", "ab\xc3", out, 8, VLIBC_ERR_UNICODE},
      {"stray continuation byte", "\x80", out, 8, VLIBC_ERR_UNICODE},
      {"overlong encoding", "\xc0\xaf", out, 8, VLIBC_ERR_UNICODE},
      {"encoded surrogate", "\xed\xa0\x80", out, 8, VLIBC_ERR_UNICODE},
  };
  for (const Case& c : cases) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCUnicodeUTF8StrUpper(c.input, c.out, c.size), -1) << c.name;
    EXPECT_EQ(VLIBCErrorCode(), c.code) << c.name;
  }
}

TEST(UnicodeUpperTest, Utf16GrowsTheBuffer) {
  char16_t* buffer = nullptr;
  int capacity = 0;
  // From a null buffer and capacity 0, the function allocates room for 7 units plus the terminator
  // and updates both through the pointers.
  EXPECT_EQ(VLIBCUnicodeUTF16StrUpper(u"straße", &buffer, &capacity), 7);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::u16string(buffer), u"STRASSE");
  EXPECT_EQ(capacity, 8);
  EXPECT_EQ(VLIBCUnicodeUTF16StrUpper(u"ab", &buffer, &capacity), 2);
  EXPECT_EQ(std::u16string(buffer), u"AB");
  // The smaller result reuses the buffer without shrinking it.
  EXPECT_EQ(capacity, 8);
  // The caller owns the grown buffer and frees it with free.
  free(buffer);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCUnicodeUTF16StrUpper(nullptr, &buffer, &capacity), -1);
  char16_t* none = nullptr;
  int some = 4;
  // A null buffer with a non-zero capacity is refused.
  EXPECT_EQ(VLIBCUnicodeUTF16StrUpper(u"a", &none, &some), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST(UnicodeCaseCmpTest, ComparesUpperCasedFormsByCollation) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"Straße", "STRASSE", 0},
      {"straße", "strasse", 0},
      {"abc", "ABC", 0},
      {"apple", "Banana", -1},
      {"Zebra", "apfel", 1},
      {"Äpfel", "Apfel", 1},  // accents still count
      {"", "", 0},
      {"", "a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLIBCUnicodeUTF8StrCaseCmp(c.a, c.b), c.result) << c.a << " " << c.b;
    // Swapping the arguments must negate the result, so every comparison is checked in both
    // directions.
    EXPECT_EQ(VLIBCUnicodeUTF8StrCaseCmp(c.b, c.a), -c.result) << c.b << " " << c.a;
  }
  VLIBCErrorSetCode(0);
  // -2 is outside -1..1, so it signals an error; here the invalid byte sets VLIBC_ERR_UNICODE.
  EXPECT_EQ(VLIBCUnicodeUTF8StrCaseCmp("a", "\xff"), -2);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_UNICODE);
  EXPECT_EQ(VLIBCUnicodeUTF8StrCaseCmp(nullptr, "a"), -2);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST(UnicodeCountCharTest, CountsCodePoints) {
  EXPECT_EQ(VLIBCUnicodeUTF8StrCountChar(""), 0);
  EXPECT_EQ(VLIBCUnicodeUTF8StrCountChar("straße"), 6);
  EXPECT_EQ(VLIBCUnicodeUTF8StrCountChar("日本語"), 3);
  // The emoji's four bytes count as one.
  EXPECT_EQ(VLIBCUnicodeUTF8StrCountChar("😀x"), 2);  // one code point, two UTF-16 units
  VLIBCErrorSetCode(0);
  // The first two bytes of a 4-byte sequence are malformed input.
  EXPECT_EQ(VLIBCUnicodeUTF8StrCountChar("\xf0\x9f"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_UNICODE);
  EXPECT_EQ(VLIBCUnicodeUTF8StrCountChar(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST(UnicodeLocaleTest, OnlySupportedLocalesAreAccepted) {
  auto& locale = vemo::core::unicode_locale;
  const vemo::core::UnicodeLocale saved = locale;
  const char* name = nullptr;
  for (const char* supported : {"", "de_DE", "zh__PINYIN", "zh_TW_STROKE"}) {
    strcpy(locale.name, supported);
    // Clearing checked makes the lookup validate the new name rather than reuse an earlier result.
    locale.checked = false;
    EXPECT_EQ(VLIBCUnicodeGetLocale(0, &name), 1) << supported;
    // On success the returned name points into the global locale itself.
    EXPECT_EQ(name, locale.name);
  }
  for (const char* unsupported : {"xx_XX", "de", "en_GB"}) {
    strcpy(locale.name, unsupported);
    locale.checked = false;
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCUnicodeGetLocale(0, &name), -1) << unsupported;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  }
  // Restores the global before the later calls, which depend on the real locale.
  locale = saved;
  EXPECT_EQ(VLIBCUnicodeGetLocale(0, nullptr), -1);

  UCollator* collator = VLIBCUnicodeOpenCollator();
  ASSERT_NE(collator, nullptr);
  // A second call returns the same collator, so it is opened once and kept.
  EXPECT_EQ(VLIBCUnicodeOpenCollator(), collator);  // opened once and kept
}

}  // namespace
