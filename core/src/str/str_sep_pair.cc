/*
 * Splits "key = value" at its first '=' and pushes the trimmed key and value onto the list as two
 * items, in that order.
 */
#include <string>

#include "core/error.h"
#include "core/str.h"
#include "core/sz_list.h"

namespace {
constexpr char kSource[] = "str_sep_pair";
}  // namespace

int VLIBCStrSepPair(const char* szLine, VEMO_SZ_LIST** ppList) {
  if (szLine == nullptr || ppList == nullptr || *ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The line is copied because the '=' is overwritten with a NUL.
  std::string line(szLine);
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  line[equals] = '\0';
  char* key = line.data();
  char* value = key + equals + 1;
  if (VLIBCStrTrimSpace(key, nullptr) == 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  VLIBCStrTrimSpace(value, nullptr);
  const int key_at = VLIBCSzListPush(ppList, key);
  if (key_at < 0) {
    return -1;
  }
  if (VLIBCSzListPush(ppList, value) < 0) {
    // The key is taken back off so that a failure leaves no key without its value.
    VLIBCSzListRemove(*ppList, key_at);
    return -1;
  }
  return 0;
}
