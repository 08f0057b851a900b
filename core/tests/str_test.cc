/*
 * Tests the string helpers of core/str: trimming, splitting into a VEMO_SZ_LIST, key=value
 * splitting, saturating integer parsing, growing concatenation and format buffers, lower-casing,
 * replacement, colon decoding, escaping and buffer reallocation. Each test drives a function
 * through ordinary, boundary and bad inputs and checks the return value and often the output
 * bytes. For failures, most tests first reset the shared error code with VLIBCErrorSetCode(0) so a
 * code left by an earlier call cannot satisfy the check. Tests that check log text run under a
 * TempRoot with ScopedSimulation and compare root.Syslog().
 */
#include "core/str.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/sz_list.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// Copies the items in index order, reading nItem directly, so a whole list can be checked with one
// EXPECT_EQ.
std::vector<std::string> Items(const VEMO_SZ_LIST* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->nItem; ++i) {
    items.push_back(VLIBCSzListGet(list, i));
  }
  return items;
}

TEST(StrTrimSpaceTest, TrimsWhiteSpaceThenOnePairOfQuotes) {
  struct Case {
    const char* input;
    const char* trimmed;
  };
  // White space is trimmed first, then at most one enclosing pair of quotes: "\"\"twice\"\"" keeps
  // its inner pair, and a lone or unmatched quote stays.
  const Case cases[] = {
      {"  \t\r\n ", ""},
      {"", ""},
      {" \tkey = value\r\n", "key = value"},
      {"\"", "\""},
      {"\"\"", ""},
      {"  \"quoted value\" ", "quoted value"},
      {"\"\"twice\"\"", "\"twice\""},
      {"\"open", "\"open"},
      {"close\"", "close\""},
      {"\" inner spaces stay \"", " inner spaces stay "},
      {"\vvertical\f", "\vvertical\f"},  // only space, tab, CR and LF are white space
  };
  // Each case runs three ways: in place with a null output, with the output equal to the input,
  // and into a separate buffer that must leave the input unchanged. The return is always the
  // trimmed length.
  for (const Case& c : cases) {
    std::string in_place = c.input;
    EXPECT_EQ(VLIBCStrTrimSpace(in_place.data(), nullptr), static_cast<int>(strlen(c.trimmed)))
        << c.input;
    EXPECT_STREQ(in_place.c_str(), c.trimmed);
    std::string same = c.input;
    VLIBCStrTrimSpace(same.data(), same.data());
    EXPECT_STREQ(same.c_str(), c.trimmed);
    std::string input = c.input;
    char out[64];
    EXPECT_EQ(VLIBCStrTrimSpace(input.data(), out), static_cast<int>(strlen(c.trimmed)));
    EXPECT_STREQ(out, c.trimmed);
    EXPECT_EQ(input, c.input);
  }
}

TEST(StrTrimSpaceTest, RefusesAnOutputInsideTheString) {
  char text[] = "  abc  ";
  VLIBCErrorSetCode(0);
  // text + 1 lies inside the string, so the call is refused.
  EXPECT_EQ(VLIBCStrTrimSpace(text, text + 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // The terminator's position also counts as inside.
  EXPECT_EQ(VLIBCStrTrimSpace(text, text + strlen(text)), -1);
  // The refused calls left the text as it was.
  EXPECT_STREQ(text, "  abc  ");
  EXPECT_EQ(VLIBCStrTrimSpace(nullptr, nullptr), -1);
  // An output before the string may overlap it: the text moves forward.
  char buffer[] = "xx  abc";
  // The text starts two bytes after the output, so the result is written over its own source; 3 is
  // the length of "abc".
  EXPECT_EQ(VLIBCStrTrimSpace(buffer + 2, buffer), 3);
  EXPECT_STREQ(buffer, "abc");
}

// StrTok drops empty tokens, while StrSep keeps them, so ",," yields one empty item from StrSep
// and none from StrTok.
TEST(StrSplitTest, TokensWithAndWithoutEmptyOnes) {
  VEMO_SZ_LIST* list = VLIBCSzListAlloc(0);
  EXPECT_EQ(VLIBCStrTok("one,,two", ",", &list), 2);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "two"}));
  VLIBCSzListRemoveAll(list);
  EXPECT_EQ(VLIBCStrSep("one,,two", ",", &list), 3);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "", "two"}));
  VLIBCSzListRemoveAll(list);
  // Results are appended to the list, so the next three calls add "a", "b", "c", then nothing,
  // then one empty item, giving the four items checked below.
  EXPECT_EQ(VLIBCStrTok(" ;a b;; c ", " ;", &list), 3);
  EXPECT_EQ(VLIBCStrTok("", ",", &list), 0);
  EXPECT_EQ(VLIBCStrSep("", ",", &list), 1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", ""}));
  // The error code is read once, after all three failing calls.
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCStrTok(nullptr, ",", &list), -1);
  EXPECT_EQ(VLIBCStrSep("a", nullptr, &list), -1);
  EXPECT_EQ(VLIBCStrTok("a", ",", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);

  // StrSepNonEmpty advances the cursor through the writable text, skipping empty tokens; once the
  // text is used up it keeps returning null.
  char text[] = ",,first,,second,";
  char* cursor = text;
  EXPECT_STREQ(VLIBCStrSepNonEmpty(&cursor, ","), "first");
  EXPECT_STREQ(VLIBCStrSepNonEmpty(&cursor, ","), "second");
  EXPECT_EQ(VLIBCStrSepNonEmpty(&cursor, ","), nullptr);
  EXPECT_EQ(VLIBCStrSepNonEmpty(&cursor, ","), nullptr);
  EXPECT_EQ(VLIBCStrSepNonEmpty(nullptr, ","), nullptr);
  VLIBCSzListFree(list);
}

TEST(StrSepPairTest, SplitsAtTheFirstEqualsSign) {
  struct Case {
    const char* line;
    int result;
    std::vector<std::string> pushed;
  };
  // The line is split at the first '=', and each side is trimmed and unquoted like StrTrimSpace,
  // so a quoted value may hold '='. An empty value is allowed, but an empty key fails with
  // BAD_PARAMETER and pushes nothing.
  const Case cases[] = {
      {" key = value \n", 0, {"key", "value"}},
      {"\"quoted key\"=\"a=b\"", 0, {"quoted key", "a=b"}},
      {"key=", 0, {"key", ""}},
      {"no equals sign", -1, {}},
      {"  = value", -1, {}},
      {"\"\"=value", -1, {}},
  };
  for (const Case& c : cases) {
    VEMO_SZ_LIST* list = VLIBCSzListAlloc(0);
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCStrSepPair(c.line, &list), c.result) << c.line;
    EXPECT_EQ(Items(list), c.pushed) << c.line;
    if (c.result < 0) {
      EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
    }
    VLIBCSzListFree(list);
  }
}

// Leading white space is skipped and parsing stops at the first non-digit. No digits at all gives
// 0, and values beyond the int32 range clamp to its ends.
TEST(StrToInt32Test, SaturatesBeyondThirtyTwoBits) {
  const struct {
    const char* text;
    int value;
  } kCases[] = {
      {"22", 22},
      {" -7x", -7},
      {"abc", 0},
      {"", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"4294967296", 2147483647},  // not 0, as a wrapping conversion gives
      {"99999999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-4294967295", -2147483647 - 1},  // not 1
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(VLIBCStrToInt32(c.text), c.value) << c.text;
  }
  EXPECT_EQ(VLIBCStrToInt32(nullptr), 0);
}

// Growth traced here: "a" into a null buffer allocates 1024 bytes. Adding 1022 'b' fills it
// exactly. Adding 2000 'c' grows it to 1024 + 2000 + 1 = 3025. "d" fills that exactly, and "e"
// then adds another 1024.
TEST(StrCatTest, AllocatesAndGrowsTheBuffer) {
  char* buffer = nullptr;
  size_t size = 0;
  // Appending null succeeds without allocating.
  EXPECT_EQ(VLIBCStrCat(&buffer, &size, nullptr), 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(VLIBCStrCat(&buffer, &size, "a"), 0);
  EXPECT_EQ(size, 1024u);
  EXPECT_STREQ(buffer, "a");
  const std::string fill(1022, 'b');
  EXPECT_EQ(VLIBCStrCat(&buffer, &size, fill.c_str()), 0);
  EXPECT_EQ(size, 1024u);  // 1023 characters and the terminator: full
  const std::string big(2000, 'c');
  EXPECT_EQ(VLIBCStrCat(&buffer, &size, big.c_str()), 0);
  EXPECT_EQ(size, 3025u);
  EXPECT_EQ(VLIBCStrCat(&buffer, &size, "d"), 0);
  EXPECT_EQ(size, 3025u);
  EXPECT_EQ(VLIBCStrCat(&buffer, &size, "e"), 0);
  EXPECT_EQ(size, 3025u + 1024u);
  EXPECT_EQ(std::string(buffer), "a" + fill + big + "de");
  free(buffer);

  char* large = nullptr;
  size_t large_size = 0;
  // A first append of 2000 characters allocates 2001 bytes, its length and terminator, rather than
  // 1024.
  EXPECT_EQ(VLIBCStrCat(&large, &large_size, big.c_str()), 0);
  EXPECT_EQ(large_size, 2001u);
  free(large);
  EXPECT_EQ(VLIBCStrCat(nullptr, &size, "x"), -1);
  EXPECT_EQ(VLIBCStrCat(&buffer, nullptr, "x"), -1);
}

TEST(StrCaseLowerTest, LowerCasesAsciiOnly) {
  char text[] = "MiXeD Ä 123";
  char out[sizeof text];
  // The size counts the terminator; bytes outside ASCII, as in "Ä", are copied unchanged.
  EXPECT_EQ(VLIBCStrCaseLower(text, 0, out, sizeof out), out);
  EXPECT_STREQ(out, "mixed Ä 123");
  // A null output with size 0 lowers the text in place and returns it.
  EXPECT_EQ(VLIBCStrCaseLower(text, 0, nullptr, 0), text);
  EXPECT_STREQ(text, "mixed Ä 123");
  VLIBCErrorSetCode(0);
  // strlen(text) leaves no room for the terminator, so the call fails with BUFFER_TOO_SMALL.
  EXPECT_EQ(VLIBCStrCaseLower(text, 0, out, static_cast<int>(strlen(text))), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(VLIBCStrCaseLower(text, 0, out, -1), nullptr);
  EXPECT_EQ(VLIBCStrCaseLower(nullptr, 0, out, 10), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST(StrReplaceTest, ReplacesTheFirstOccurrence) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    int size;
    int result;
    const char* expected;
    int code;
  };
  // size is the buffer's capacity. The result must fit whatever the search finds: "abc" with one
  // character replaced by "xy" needs 4 characters and a terminator, 5 > 4, so even the absent "q"
  // fails. Replacing all of "abc" by "xyz" needs exactly 4.
  const Case cases[] = {
      {"a-b-c", "-", "+++", 32, 1, "a+++b-c", 0},
      {"a-b-c", "-", "", 32, 1, "ab-c", 0},
      {"a-b-c", "x", "y", 32, 0, "a-b-c", 0},
      {"abc", "abc", "xyz", 4, 1, "xyz", 0},
      {"abc", "b", "xy", 4, -1, "abc", VLIBC_ERR_BUFFER_TOO_SMALL},  // checked before searching
      {"abc", "q", "xy", 4, -1, "abc", VLIBC_ERR_BUFFER_TOO_SMALL},
      {"abc", "b", "x", -1, -1, "abc", VLIBC_ERR_BUFFER_TOO_SMALL},
  };
  for (const Case& c : cases) {
    char in_place[32];
    strcpy(in_place, c.text);
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCStrReplace(in_place, c.find, c.replacement, nullptr, c.size), c.result)
        << c.text << " " << c.find;
    EXPECT_STREQ(in_place, c.expected);
    EXPECT_EQ(VLIBCErrorCode(), c.code);
    char text[32];
    strcpy(text, c.text);
    char out[32] = "untouched";
    EXPECT_EQ(VLIBCStrReplace(text, c.find, c.replacement, out, c.size), c.result);
    // A separate output is written only when a replacement happened; on 0 or -1 it keeps its old
    // contents.
    EXPECT_STREQ(out, c.result == 1 ? c.expected : "untouched");
    // With a separate output the source text is never changed.
    EXPECT_STREQ(text, c.text);
  }
  // An output overlapping the text.
  char buffer[32] = "xxhello world";
  // The output starts two bytes before the text and overlaps it, as in the trim test.
  EXPECT_EQ(VLIBCStrReplace(buffer + 2, "world", "there", buffer, 32), 1);
  EXPECT_STREQ(buffer, "hello there");
  char deleted[] = "key=value";
  // StrDelete replaces the match with nothing.
  EXPECT_EQ(VLIBCStrDelete(deleted, "=value", nullptr, sizeof deleted), 1);
  EXPECT_STREQ(deleted, "key");
  EXPECT_EQ(VLIBCStrReplace(nullptr, "a", "b", nullptr, 10), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST(StrDecodeColonTest, DecodesAndStopsAtAStraySemicolon) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  // ";," decodes to ':' and ";;" to ';'. A ';' followed by anything else, or at the end, stops
  // decoding there. The return is the decoded length.
  const Case cases[] = {
      {"host;,8080", "host:8080"},
      {"a;;b;,c", "a;b:c"},
      {"ends;x;,more", "ends"},
      {"trailing;", "trailing"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char out[32];
    EXPECT_EQ(VLIBCStrDecodeColon(c.text, out, sizeof out), static_cast<int>(strlen(c.decoded)));
    EXPECT_STREQ(out, c.decoded);
  }
  char out[8];
  char text[] = "a;,b";
  VLIBCErrorSetCode(0);
  // Refused with BUFFER_TOO_SMALL even though the decoded "a:b" plus its terminator is four bytes.
  EXPECT_EQ(VLIBCStrDecodeColon(text, out, 4), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  // Decoding onto its own input is refused as a bad parameter.
  EXPECT_EQ(VLIBCStrDecodeColon(text, text, sizeof text), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCStrDecodeColon(nullptr, out, 8), -1);
}

TEST(StrEscapeAllTest, EscapesEveryCharacterWithinTheSize) {
  char out[16];
  // Every character gets a backslash before it: "a b" becomes six characters, and 7 leaves room
  // for the terminator.
  EXPECT_EQ(VLIBCStrEscapeAll("a b", out, 7), 0);
  EXPECT_STREQ(out, "\\a\\ \\b");
  // Too small: the escaped characters that fit, terminated.
  memset(out, 'Z', sizeof out);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCStrEscapeAll("a b", out, 6), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_STREQ(out, "\\a\\ ");
  EXPECT_EQ(out[6], 'Z');
  EXPECT_EQ(VLIBCStrEscapeAll("a", out, 0), -1);
  // A size of 0 fails without writing; out[0] is still the backslash from the previous call.
  EXPECT_EQ(out[0], '\\');
  EXPECT_EQ(VLIBCStrEscapeAll("a", out, -1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCStrEscapeAll(nullptr, out, 8), -1);
}

// VLIBCStrFormat returns a new string that is freed with VLIBCStrFree, which also accepts null.
TEST(StrFormatTest, FormatsIntoGrowingBuffers) {
  char* text = VLIBCStrFormat("%s=%d", "answer", 42);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "answer=42");
  VLIBCStrFree(text);
  const std::string long_text(1000, 'x');
  text = VLIBCStrFormat("[%s]", long_text.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "[" + long_text + "]");
  VLIBCStrFree(text);
  VLIBCStrFree(nullptr);

  size_t size = 0;
  int length = -1;
  // From a null buffer FormatInto allocates 256 bytes and reports the formatted length through
  // length.
  char* buffer = VLIBCStrFormatInto(nullptr, &size, &length, "%05d", 7);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 256u);
  EXPECT_EQ(length, 5);
  EXPECT_STREQ(buffer, "00007");
  // 1000 characters do not fit in 256 bytes, so the buffer grows to exactly 1001.
  buffer = VLIBCStrFormatInto(buffer, &size, &length, "%s", long_text.c_str());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 1001u);
  EXPECT_EQ(length, 1000);
  free(buffer);
  EXPECT_EQ(VLIBCStrFormatInto(nullptr, nullptr, &length, "x"), nullptr);
}

// When the text does not fit, FormatV returns 1, raises size to the needed bytes (6 + 1 = 7) and
// leaves length alone. The caller repeats the call, which then formats, returns 0 and sets length.
TEST(StrFormatTest, FormatVAsksForASecondAttempt) {
  auto format = [](char** buffer, size_t* size, int* length, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int result = VLIBCStrFormatV(buffer, size, length, fmt, args);
    va_end(args);
    return result;
  };
  size_t size = 4;
  char* buffer = static_cast<char*>(malloc(size));
  int length = -1;
  EXPECT_EQ(format(&buffer, &size, &length, "%s", "abcdef"), 1);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(format(&buffer, &size, &length, "%s", "abcdef"), 0);
  EXPECT_EQ(length, 6);
  EXPECT_STREQ(buffer, "abcdef");
  free(buffer);

  // The bad-argument calls log through the simulated syslog. Each of the five failing calls below
  // writes one line, in call order.
  TempRoot root;
  ScopedSimulation simulation(root);
  char* none = nullptr;
  size_t zero = 0;
  char small[4];
  char* some = small;
  EXPECT_EQ(format(nullptr, &size, nullptr, "x"), -1);
  EXPECT_EQ(format(&none, &size, nullptr, "x"), -1);
  EXPECT_EQ(format(&some, nullptr, nullptr, "x"), -1);
  EXPECT_EQ(format(&some, &zero, nullptr, "x"), -1);
  EXPECT_EQ(format(&some, &size, nullptr, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(root.Syslog(),
            "err\tstr_format_v:N Invaild Argument (((void *)0) != pszNew)=[0]\n"
            "err\tstr_format_v:N Invaild Argument (((void *)0) != *pszNew)=[0]\n"
            "err\tstr_format_v:N Invaild Argument (((void *)0) != pcbAlloc)=[0]\n"
            "err\tstr_format_v:N Invaild Argument (0 != *pcbAlloc)=[0]\n"
            "err\tstr_format_v:N Invaild Argument (NULL != format)=[0]\n");
}

TEST(CheckAndReallocTest, GrowsOnlyWhenNeeded) {
  char* buffer = nullptr;
  size_t size = 0;
  // A null buffer is allocated zeroed to exactly the needed size.
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &size, 10), 0);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(buffer, 10), std::string(10, '\0'));  // allocated zeroed
  strcpy(buffer, "kept");
  char* before = buffer;
  // A need no larger than the current size keeps the same buffer and size.
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &size, 5), 0);
  EXPECT_EQ(buffer, before);
  EXPECT_EQ(size, 10u);
  // Growth goes to exactly the need and keeps the contents.
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &size, 4000), 0);
  EXPECT_EQ(size, 4000u);
  EXPECT_STREQ(buffer, "kept");

  VLIBCErrorSetCode(0);
  // A need of 0, a null size pointer, a zero size with a buffer, and a null buffer reference all
  // fail.
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &size, 0), -1);
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, nullptr, 10), -1);
  size_t zero = 0;
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &zero, 10), -1);
  EXPECT_EQ(VLIBCCheckAndRealloc(static_cast<char**>(nullptr), &size, 10), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  free(buffer);
}

TEST(CheckAndReallocTest, FailedGrowthFreesTheBufferAndLogs) {
  TempRoot root;
  ScopedSimulation simulation(root);
  char* buffer = nullptr;
  size_t size = 0;
  // More than half the address space, which no machine allocates (a 32-bit one may
  // well allocate half of it); the log shows the size as a signed number.
  const size_t huge = SIZE_MAX / 2 + 1;
  // The log prints the size as a signed number, so the expected text converts it through ssize_t.
  const std::string shown = std::to_string(static_cast<ssize_t>(huge));
  ASSERT_EQ(VLIBCCheckAndRealloc(&buffer, &size, 16), 0);
  // A failed growth frees the old buffer, nulls the pointer and sets OUT_OF_MEMORY.
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &size, huge), -1);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OUT_OF_MEMORY);
  // With the pointer now null, the call takes the malloc path, which logs its own second line.
  EXPECT_EQ(VLIBCCheckAndRealloc(&buffer, &size, huge), -1);
  EXPECT_EQ(root.Syslog(), "err\tcheck_and_realloc:N NULL != *ppData, cbNeed=[" + shown +
                               "] > *pcbAlloc=[16]. errno=12/Cannot allocate memory\n"
                               "err\tcheck_and_realloc:N NULL == *ppData, NULL == malloc(" +
                               shown + "). errno=12/Cannot allocate memory\n");
}

}  // namespace

// The failed growth above asks for more memory than exists: under AddressSanitizer the
// allocator must then return NULL as the C library does, instead of ending the test.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's name for its defaults.
extern "C" __attribute__((used)) const char* __asan_default_options() {
  // Makes the sanitizer's allocator return null on failure, so CheckAndRealloc sees the failure as
  // it would under the plain C library.
  return "allocator_may_return_null=1";
}
