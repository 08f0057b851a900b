/*
 * Appends by inserting at index nItem; Insert puts the string at its sorted position instead when
 * the list is sorted.
 */
#include "core/error.h"
#include "core/sz_list.h"

namespace {
constexpr char kSource[] = "sz_list_push";
}  // namespace

int VLIBCSzListPush(VEMO_SZ_LIST** ppList, const char* sz) {
  if (ppList == nullptr || *ppList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  return VLIBCSzListInsert(ppList, (*ppList)->nItem, sz);
}
