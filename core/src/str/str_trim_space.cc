#include <cstring>

#include "core/error.h"
#include "core/str.h"
#include "str/trim_space.h"

namespace {
constexpr char kSource[] = "str_trim_space";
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
  const std::string_view trimmed = vemo::core::TrimSpace(std::string_view(sz, length));
  const size_t result = trimmed.size();
  std::memmove(szOut, trimmed.data(), result);
  szOut[result] = '\0';
  return static_cast<int>(result);
}
