/*
 * Doubles a list's block: the contents are rebuilt into a new list of twice the byte size with the
 * same sort mode, and the old block is freed only when that worked.
 */
#include <cstdlib>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_expand";
}  // namespace

VEMO_SZ_LIST* VLIBCSzListExpand(VEMO_SZ_LIST* pList) {
  using namespace vemo::core;
  if (pList == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  // 2LL makes the doubling a long long product, so doubling the size cannot overflow an int.
  VEMO_SZ_LIST* bigger =
      BuildList(ListContents(pList), 2LL * pList->cbSize, pList->sortMode, kSource, __LINE__);
  // When the build fails, pList is not freed and the caller still owns it.
  if (bigger != nullptr) {
    std::free(pList);
  }
  return bigger;
}
