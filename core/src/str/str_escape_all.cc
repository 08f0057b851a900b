/*
 * Puts a backslash before every character. When the output is too small, it still holds the
 * escaped prefix that fits, and -1 is returned.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_escape_all";
}  // namespace

int VLIBCStrEscapeAll(const char* sz, char* szOut, int cbOut) {
  if (sz == nullptr || szOut == nullptr || cbOut < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const size_t length = std::strlen(sz);
  // Whole escaped characters that fit before the terminator.
  const size_t fitting = cbOut > 0 ? std::min(length, (static_cast<size_t>(cbOut) - 1) / 2) : 0;
  std::string escaped;
  for (size_t i = 0; i < fitting; ++i) {
    escaped += '\\';
    escaped += sz[i];
  }
  if (cbOut > 0) {
    std::memcpy(szOut, escaped.c_str(), escaped.size() + 1);
  }
  if (fitting < length || cbOut == 0) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  return 0;
}
