/*
 * Removes the entry at an index by shifting later pointer slots down. The string bytes stay in the
 * block, so only one pointer slot is returned to cbFree.
 */
#include <cstring>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_remove";
}  // namespace

const char* VLIBCSzListRemove(VEMO_SZ_LIST* pList, int index) {
  if (pList == nullptr || index < 0 || index >= pList->nItem) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  char** items = vemo::core::ListItems(pList);
  // The returned pointer still points into the block, and it dies once the list is cleared, grown
  // or freed.
  const char* removed = items[index];
  std::memmove(items + index, items + index + 1,
               static_cast<size_t>(pList->nItem - index - 1) * sizeof(char*));
  --pList->nItem;
  pList->cbFree += static_cast<int>(vemo::core::kSzListPointer);
  return removed;
}
