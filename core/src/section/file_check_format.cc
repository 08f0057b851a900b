/*
 * Checks that a non-null entry format holds "%s", then '=', then a second "%s", then a newline; a
 * null format passes. For example, "%s=%s\n" gives 1, while "%s %s\n" gives 0 with the
 * entry-format error.
 */
#include <cstring>

#include "core/error.h"
#include "core/section.h"

namespace {
constexpr char kSource[] = "file_check_format";
}  // namespace

int VLIBCFileCheckFormat(const char* szFormat) {
  if (szFormat == nullptr) {
    return 1;
  }
  // "%s", then '=', then "%s", then a newline, in that order.
  const char* key = std::strstr(szFormat, "%s");
  const char* equals = key != nullptr ? std::strchr(key + 2, '=') : nullptr;
  const char* value = equals != nullptr ? std::strstr(equals + 1, "%s") : nullptr;
  if (value == nullptr || std::strchr(value + 2, '\n') == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return 0;
  }
  return 1;
}
