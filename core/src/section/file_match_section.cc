/*
 * Returns 1 when the line is '[', `szName`, ']' followed only by whitespace, and 0 otherwise; null
 * input gives -1 with an error set. For example, "net" matches "[net]\n" but neither "[network]"
 * nor " [net]".
 */
#include <cctype>
#include <cstring>

#include "core/error.h"
#include "core/section.h"

namespace {
constexpr char kSource[] = "file_match_section";
}  // namespace

int VLIBCFileMatchSection(const char* szLine, int cbLine, const char* szName) {
  if (szLine == nullptr || szName == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const int name_length = static_cast<int>(std::strlen(szName));
  if (cbLine < name_length + 2 || szLine[0] != '[' ||
      std::memcmp(szLine + 1, szName, static_cast<size_t>(name_length)) != 0 ||
      szLine[name_length + 1] != ']') {
    return 0;
  }
  for (int i = name_length + 2; i < cbLine; ++i) {
    if (!std::isspace(static_cast<unsigned char>(szLine[i]))) {
      return 0;
    }
  }
  return 1;
}
