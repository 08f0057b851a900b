/*
 * Returns the string stored at an index, or nullptr with a bad-parameter error when the index is
 * out of range. The pointer dies once a growth or free releases the block.
 */
#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_get";
}  // namespace

const char* VLIBCSzListGet(const VEMO_SZ_LIST* pList, int index) {
  if (pList == nullptr || index < 0 || index >= pList->nItem) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  return vemo::core::ListItems(pList)[index];
}
