/*
 * Inserts a copy of a string at an index, or at its sorted position when the list is sorted,
 * doubling the list until it fits. String bytes are copied downward from pszTop while pointer
 * slots grow upward, and cbFree is the gap between them. An index past the end pads the gap with
 * pszEmpty fillers. Returns the index used, or -1.
 */
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/in_block.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_insert";
}  // namespace

int VLIBCSzListInsert(VEMO_SZ_LIST** ppList, int index, const char* sz) {
  using namespace vemo::core;
  if (ppList == nullptr || *ppList == nullptr || sz == nullptr || index < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  VEMO_SZ_LIST* list = *ppList;
  // A string of this very list would be freed by a growth before it is copied.
  std::string own;
  if (InBlock(list, list->cbSize, sz)) {
    own = sz;
    sz = own.c_str();
  }
  if (list->sortMode != VEMO_SZLIST_UNSORTED) {
    // In a sorted list the given index is ignored.
    index = ListLowerBound(list, list->sortMode, sz);
  }
  const size_t length = std::strlen(sz) + 1;
  // Example: nItem 3 and index 5 give 2 fillers, so needed is 3 pointer slots plus the string and
  // its NUL.
  const long long fillers = index > list->nItem ? index - list->nItem : 0;
  const long long needed = (fillers + 1) * kSzListPointer + static_cast<long long>(length);
  // A need beyond INT32_MAX can never fit the int counters, so it fails before any growth.
  if (needed > INT32_MAX) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  // *ppList is updated only after a successful doubling, so on failure it still points to the last
  // good list.
  while (needed > list->cbFree) {
    VEMO_SZ_LIST* bigger = VLIBCSzListExpand(list);
    if (bigger == nullptr) {
      return -1;
    }
    *ppList = list = bigger;
  }
  char** items = ListItems(list);
  for (int i = list->nItem; i < index; ++i) {
    items[i] = list->pszEmpty;
  }
  const int count = list->nItem + static_cast<int>(fillers);
  // Opens the slot by shifting everything from index up by one, fillers included; count - index is
  // 0 when appending.
  std::memmove(items + index + 1, items + index,
               static_cast<size_t>(count - index) * sizeof(char*));
  list->pszTop -= length;
  std::memcpy(list->pszTop, sz, length);
  items[index] = list->pszTop;
  list->nItem = count + 1;
  list->cbFree -= static_cast<int>(needed);
  return index;
}
