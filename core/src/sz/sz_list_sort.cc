/*
 * Sets a list's sort mode and reorders the entries when a sorted mode differs from the current
 * one. Choosing unsorted changes only the mode.
 */
#include <algorithm>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_sort";
}  // namespace

int VLIBCSzListSort(VEMO_SZ_LIST* pList, int mode) {
  using namespace vemo::core;
  if (pList == nullptr || (mode != VEMO_SZLIST_UNSORTED && mode != VEMO_SZLIST_SORTED &&
                           mode != VEMO_SZLIST_SORTED_CASELESS)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // A list sorted in the other mode is not in this mode's order: it is sorted again.
  if (mode != VEMO_SZLIST_UNSORTED && mode != pList->sortMode) {
    char** items = ListItems(pList);
    // Entries pointing at pszEmpty are dropped first, and each returns one pointer slot to cbFree.
    // For example, 5 entries with 2 fillers keep 3 and free 2 slots.
    char** end = std::remove(items, items + pList->nItem, pList->pszEmpty);
    const int kept = static_cast<int>(end - items);
    pList->cbFree += static_cast<int>((pList->nItem - kept) * kSzListPointer);
    pList->nItem = kept;
    // The order comes from ListCompare in the target mode, which becomes the list's mode below.
    std::sort(items, end,
              [mode](const char* a, const char* b) { return ListCompare(mode, a, b) < 0; });
  }
  pList->sortMode = mode;
  return 0;
}
