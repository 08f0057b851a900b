/*
 * Empties a list in place: it sets no entries, resets the string top to pszEmpty, and counts all
 * space between the items array and pszTop as free again.
 */
#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_remove_all";
}  // namespace

int VLIBCSzListRemoveAll(VEMO_SZ_LIST* pList) {
  if (pList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  pList->nItem = 0;
  pList->pszTop = pList->pszEmpty;
  *pList->pszEmpty = '\0';
  pList->cbFree =
      static_cast<int>(pList->pszTop - reinterpret_cast<char*>(vemo::core::ListItems(pList)));
  return 0;
}
