/*
 * Undoes a ';' escape: ";," becomes ':' and ";;" becomes ';', and any other ';' ends the text. So
 * "a;,b;;c;x" decodes to "a:b;c" and returns 5.
 */
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_decode_colon";
}  // namespace

int VLIBCStrDecodeColon(const char* sz, char* szOut, int cbOut) {
  if (sz == nullptr || szOut == nullptr || szOut == sz) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const size_t length = std::strlen(sz);
  // Decoding never lengthens the text, so room for the input always holds the result.
  if (cbOut < 0 || static_cast<size_t>(cbOut) < length + 1) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  std::string decoded;
  for (size_t i = 0; i < length; ++i) {
    if (sz[i] != ';') {
      decoded += sz[i];
    } else if (sz[i + 1] == ',') {
      decoded += ':';
      ++i;
    } else if (sz[i + 1] == ';') {
      decoded += ';';
      ++i;
    } else {
      break;
    }
  }
  std::memcpy(szOut, decoded.c_str(), decoded.size() + 1);
  return static_cast<int>(decoded.size());
}
