/*
 * Tests one line against a pattern: as a prefix with VLIBC_LINE_AT_START, as a suffix before the
 * newline with VLIBC_LINE_AT_END, or anywhere otherwise. Comment lines never match. An empty
 * pattern matches every other line in each mode.
 */
#include <string_view>

#include "core/error.h"
#include "core/file_lines.h"

namespace {

constexpr char kSource[] = "file_line_match";

bool Matches(std::string_view line, std::string_view pattern, int flags) {
  // VLIBC_LINE_AT_START wins when both position flags are set.
  if (flags & VLIBC_LINE_AT_START) {
    return line.substr(0, pattern.size()) == pattern;
  }
  if (flags & VLIBC_LINE_AT_END) {
    // Only the text before the first newline counts; e.g. "a=1\n" ends with "=1".
    line = line.substr(0, line.find('\n'));
    return line.size() >= pattern.size() && line.substr(line.size() - pattern.size()) == pattern;
  }
  return line.find(pattern) != std::string_view::npos;
}

}  // namespace

int VLIBCFileLineMatch(const char* szLine, const char* szPattern, int flags) {
  if (szLine == nullptr || szPattern == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    // Bad parameters give the same 0 as a line that does not match; only the error code tells them
    // apart.
    return 0;
  }
  if (szLine[0] == '#' || szLine[0] == ';') {
    return 0;
  }
  return Matches(szLine, szPattern, flags) ? 1 : 0;
}
