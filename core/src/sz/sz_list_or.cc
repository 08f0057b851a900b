/*
 * Unites a second list into a first, adding the items of pOther that the first lacks, compared
 * exactly or caselessly. Two lists sorted in the same mode are merged in order. Otherwise a set of
 * the first list's items filters pOther, and the additions are appended to an unsorted list or
 * sorted and merged into a sorted one. The result is rebuilt into a new block, and the old first
 * list is freed unless VEMO_SZLIST_OR_NEW_LIST keeps it.
 */
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "sz_list_or";

using vemo::core::ListCompare;

// The union of two lists sorted in `mode`: both merged in order, each item of `b`
// left out when an equal item is in `a` or was already taken from `b`.
std::vector<const char*> Merge(const std::vector<const char*>& a, const std::vector<const char*>& b,
                               int mode) {
  std::vector<const char*> merged;
  merged.reserve(a.size() + b.size());
  size_t i = 0;
  size_t j = 0;
  const char* last_b = nullptr;
  while (i < a.size() || j < b.size()) {
    // Once b is used up, the rest of a is copied.
    if (j == b.size()) {  // NOLINT(bugprone-branch-clone): the tests' order matters
      merged.push_back(a[i++]);
    } else if (last_b != nullptr && ListCompare(mode, last_b, b[j]) == 0) {
      ++j;
    } else if (i == a.size() || ListCompare(mode, b[j], a[i]) < 0) {
      merged.push_back(last_b = b[j++]);
    } else if (ListCompare(mode, a[i], b[j]) < 0) {
      merged.push_back(a[i++]);
    } else {
      // Equal items keep a's copy. Example: a {x}, b {x, x, y} gives {x, y}: b's first x is
      // dropped here, its second by the repeat test, and y is taken after a ends.
      last_b = b[j++];
    }
  }
  return merged;
}

}  // namespace

VEMO_SZ_LIST* VLIBCSzListOr(VEMO_SZ_LIST** ppList, const VEMO_SZ_LIST* pOther, int flags) {
  using namespace vemo::core;
  // Two sorted lists must share one mode; an unsorted list pairs with either.
  if (ppList == nullptr || *ppList == nullptr || pOther == nullptr ||
      ((*ppList)->sortMode != VEMO_SZLIST_UNSORTED && pOther->sortMode != VEMO_SZLIST_UNSORTED &&
       (*ppList)->sortMode != pOther->sortMode)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  VEMO_SZ_LIST* list = *ppList;
  const int mode = list->sortMode;
  const int compare_mode = (mode | pOther->sortMode) == VEMO_SZLIST_SORTED_CASELESS
                               ? VEMO_SZLIST_SORTED_CASELESS
                               : VEMO_SZLIST_SORTED;
  std::vector<const char*> items = ListContents(list);
  std::vector<const char*> other = ListContents(pOther);
  // Null entries of pOther are dropped so the set and Merge never compare them.
  other.erase(std::remove(other.begin(), other.end(), nullptr), other.end());
  // both counts the two lists' bytes before duplicates are dropped; it sizes a new list.
  const long long both = ListBytes(items) + ListBytes(other);
  if (mode != VEMO_SZLIST_UNSORTED && mode == pOther->sortMode) {
    items = Merge(items, other, mode);
  } else {
    auto less = [compare_mode](const char* a, const char* b) {
      return ListCompare(compare_mode, a, b) < 0;
    };
    std::set<const char*, decltype(less)> present(less);
    for (const char* item : items) {
      if (item != nullptr) {
        present.insert(item);
      }
    }
    std::vector<const char*> added;
    for (const char* item : other) {
      // insert().second is false for an item already present, or equal to an earlier item of
      // pOther, so each is added once.
      if (present.insert(item).second) {
        added.push_back(item);
      }
    }
    if (mode == VEMO_SZLIST_UNSORTED) {
      items.insert(items.end(), added.begin(), added.end());
    } else {
      // Additions are sorted so Merge can walk them in order.
      std::stable_sort(added.begin(), added.end(), less);
      items = Merge(items, added, mode);
    }
  }
  long long size = list->cbSize;
  if (flags & VEMO_SZLIST_OR_NEW_LIST) {
    // A new list gets room for both lists, at least kSzListMinSize.
    size = std::max<long long>(both, kSzListMinSize);
  } else {
    // When the list is kept, its size doubles from cbSize until the items fit; for example 512
    // with 1300 bytes needed grows to 2048.
    while (size < ListBytes(items)) {
      size *= 2;
    }
  }
  VEMO_SZ_LIST* result = BuildList(items, size, mode, kSource, __LINE__);
  if (result == nullptr) {
    return nullptr;
  }
  // The old block is freed only after a successful build, so on failure *ppList is unchanged.
  if (!(flags & VEMO_SZLIST_OR_NEW_LIST)) {
    std::free(list);
  }
  *ppList = result;
  return result;
}
