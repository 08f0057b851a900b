/*
 * Decides whether one line matches a pattern: by its start, by its end before any newline, or
 * anywhere in it. With VLIBC_LINE_CASELESS both texts are upper-cased as UTF-8 first. Lines
 * beginning with '#' or ';' are taken as comments and never match.
 */
#include <cstring>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/file_lines.h"
#include "core/unicode.h"

namespace {

constexpr char kSource[] = "file_line_match";

bool Matches(std::string_view line, std::string_view pattern, int flags) {
  if (flags & VLIBC_LINE_AT_START) {
    // VLIBC_LINE_AT_START takes precedence when both position flags are set.
    return line.substr(0, pattern.size()) == pattern;
  }
  if (flags & VLIBC_LINE_AT_END) {
    // Only the text before the first newline counts, so "key=1\n" ends with "1".
    line = line.substr(0, line.find('\n'));
    return line.size() >= pattern.size() && line.substr(line.size() - pattern.size()) == pattern;
  }
  return line.find(pattern) != std::string_view::npos;
}

// The upper-cased form of the UTF-8 text `text` in `upper`; false when it cannot be
// converted.
bool Upper(const char* text, std::string* upper) {
  // Upper-casing rarely lengthens a text much; a longer result is converted again.
  upper->resize(std::strlen(text) * 2 + 16);
  int length = VLIBCUnicodeUTF8StrUpper(text, upper->data(), static_cast<int>(upper->size()));
  // A result that did not fit gives its length, and a second conversion uses exactly that plus
  // one. For example, a 2-byte text first gets a 20-byte buffer.
  if (length >= static_cast<int>(upper->size())) {
    upper->resize(static_cast<size_t>(length) + 1);
    length = VLIBCUnicodeUTF8StrUpper(text, upper->data(), static_cast<int>(upper->size()));
  }
  if (length < 0) {
    return false;
  }
  upper->resize(static_cast<size_t>(length));
  return true;
}

}  // namespace

int VLIBCFileLineMatch(const char* szLine, const char* szPattern, int flags) {
  if (szLine == nullptr || szPattern == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  if (szLine[0] == '#' || szLine[0] == ';') {
    return 0;
  }
  if (flags & VLIBC_LINE_CASELESS) {
    std::string line;
    std::string pattern;
    // A text that cannot be upper-cased is treated as not matching.
    if (!Upper(szLine, &line) || !Upper(szPattern, &pattern)) {
      return 0;
    }
    return Matches(line, pattern, flags) ? 1 : 0;
  }
  return Matches(szLine, szPattern, flags) ? 1 : 0;
}
