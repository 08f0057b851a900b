/*
 * Finds the index of a string by exact byte comparison: a lower-bound search in a sorted list, a
 * linear scan otherwise, and -1 when it is absent.
 */
#include <cstring>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_find";
}  // namespace

int VLIBCSzListFind(const VEMO_SZ_LIST* pList, const char* sz) {
  using namespace vemo::core;
  // Caselessly sorted lists are refused with a bad-parameter error.
  if (pList == nullptr || sz == nullptr || pList->sortMode == VEMO_SZLIST_SORTED_CASELESS) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  char* const* items = ListItems(pList);
  if (pList->sortMode == VEMO_SZLIST_SORTED) {
    const int at = ListLowerBound(pList, VEMO_SZLIST_SORTED, sz);
    // at equals nItem when sz sorts after every item, so the bound is checked before items[at] is
    // read.
    return at < pList->nItem && std::strcmp(items[at], sz) == 0 ? at : -1;
  }
  for (int i = 0; i < pList->nItem; ++i) {
    // Entries that IsFiller reports are skipped.
    if (!IsFiller(pList, items[i]) && std::strcmp(items[i], sz) == 0) {
      return i;
    }
  }
  return -1;
}
