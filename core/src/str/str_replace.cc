/*
 * Replaces the first occurrence of szFind in sz, writing to szOut or, when szOut is NULL, over sz
 * itself. Returns 1 after a replacement, and 0 with the output untouched when szFind does not
 * occur.
 */
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_replace";
}  // namespace

int VLIBCStrReplace(char* sz, const char* szFind, const char* szRepl, char* szOut, int cbOut) {
  if (sz == nullptr || szFind == nullptr || szRepl == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string text(sz);
  const size_t find_length = std::strlen(szFind);
  // The room is checked before the search, so a too small cbOut fails even without a match. For
  // example, "a.b" with "." replaced by "::" needs 5.
  const long long needed = static_cast<long long>(text.size()) +
                           static_cast<long long>(std::strlen(szRepl)) -
                           static_cast<long long>(find_length) + 1;
  if (cbOut < needed) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  const size_t at = text.find(szFind);
  if (at == std::string::npos) {
    return 0;
  }
  // The result is built apart, so outputs overlapping the inputs are harmless.
  const std::string result = text.substr(0, at) + szRepl + text.substr(at + find_length);
  std::memcpy(szOut != nullptr ? szOut : sz, result.c_str(), result.size() + 1);
  return 1;
}
