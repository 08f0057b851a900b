#include <cctype>
#include <cstring>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_case_lower";
}  // namespace

char* VLIBCStrCaseLower(char* sz, int /*reserved*/, char* szOut, int cbOut) {
  if (sz == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  const size_t length = std::strlen(sz);
  if (szOut == nullptr) {
    szOut = sz;
  } else if (cbOut < 0 || static_cast<size_t>(cbOut) < length + 1) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return nullptr;
  }
  // memmove first, so that any overlap of the output with the string is harmless.
  std::memmove(szOut, sz, length + 1);
  for (size_t i = 0; i < length; ++i) {
    szOut[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(szOut[i])));
  }
  return szOut;
}
