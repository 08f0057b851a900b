/*
 * Trims blanks (space, tab, carriage return, line feed) at both ends, then one pair of enclosing
 * double quotes. It writes in place or to szOut and returns the new length.
 */
#include <cstring>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_trim_space";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

int VLIBCStrTrimSpace(char* sz, char* szOut) {
  if (sz == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const size_t length = std::strlen(sz);
  if (szOut == nullptr) {
    szOut = sz;
  }
  // An output that starts inside the string would be overwritten while it is read.
  if (szOut > sz && szOut <= sz + length) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const char* begin = sz;
  const char* end = sz + length;
  while (begin < end && IsSpace(*begin)) {
    ++begin;
  }
  while (end > begin && IsSpace(end[-1])) {
    --end;
  }
  // A single '"' is kept; '  "ab" ' becomes "ab" with a result of 2.
  if (end - begin > 1 && *begin == '"' && end[-1] == '"') {
    ++begin;
    --end;
  }
  const size_t result = static_cast<size_t>(end - begin);
  // memmove is used because the output may be the string itself, with the text moving left.
  std::memmove(szOut, begin, result);
  szOut[result] = '\0';
  return static_cast<int>(result);
}
