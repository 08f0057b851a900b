/*
 * Removes and returns the last string. An empty list gives index -1, which Remove refuses with a
 * bad-parameter error.
 */
#include "core/error.h"
#include "core/sz_list.h"

namespace {
constexpr char kSource[] = "sz_list_pop";
}  // namespace

const char* VLIBCSzListPop(VEMO_SZ_LIST* pList) {
  if (pList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  return VLIBCSzListRemove(pList, pList->nItem - 1);
}
