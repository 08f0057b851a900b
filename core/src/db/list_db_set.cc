/*
 * Stores a string list under a key converted by VLIBCUnicodeUTF8StrUpper, with a '#' prefix when
 * flag is set. The list is stored in the packed form from VLIBCListDBPack.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "core/bdb.h"
#include "core/error.h"
#include "core/sz_list.h"
#include "core/unicode.h"

namespace {
constexpr char kSource[] = "list_db_set";
}  // namespace

int VLIBCListDBSet(VEMO_BDB* pDb, const char* szKey, const VEMO_SZ_LIST* pList, int flag) {
  if (pDb == nullptr || szKey == nullptr || pList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // A measuring call: a null buffer gives the converted length without its NUL.
  const int cbUpper = VLIBCUnicodeUTF8StrUpper(szKey, nullptr, 0);
  if (cbUpper < 0) {
    return -1;
  }
  std::string key(flag ? "#" : "");
  const size_t prefix = key.size();
  // Example: flag 1 and a 3-byte result give '#', the 3 bytes and a NUL, a 5-byte key stored with
  // its NUL.
  key.resize(prefix + static_cast<size_t>(cbUpper) + 1);  // with the NUL
  if (VLIBCUnicodeUTF8StrUpper(szKey, key.data() + prefix, cbUpper + 1) != cbUpper) {
    return -1;
  }
  std::unique_ptr<void, decltype(&std::free)> packed(VLIBCListDBPack(pList, pList->cbSize),
                                                     &std::free);
  if (!packed) {
    return -1;
  }
  return VLIBCBdbSet(pDb, key.data(), key.size(), packed.get(), static_cast<size_t>(pList->cbSize));
}
