// The layout of a string list block and the helpers its functions share: the item
// array after the header, filler items, the orders of sorted lists, and building a
// fresh block from a sequence of items.
//
// In memory the block is [header][item pointers ->   free   <- strings][NUL]: the
// last byte is the empty string that filler items point to and no stored string
// shares it, so an item holding "" is never taken for a filler.
#ifndef VEMO_CORE_SZ_LIST_BLOCK_H_
#define VEMO_CORE_SZ_LIST_BLOCK_H_

#include <cstring>
#include <vector>

#include "core/sz_list.h"
#include "unicode/caseless_order.h"

namespace vemo::core {

constexpr int kSzListMinSize = 512;
constexpr long long kSzListHeader = sizeof(VEMO_SZ_LIST);
constexpr long long kSzListPointer = sizeof(char*);

inline char** ListItems(VEMO_SZ_LIST* list) {
  return reinterpret_cast<char**>(list + 1);
}
inline char* const* ListItems(const VEMO_SZ_LIST* list) {
  return reinterpret_cast<char* const*>(list + 1);
}

inline bool IsFiller(const VEMO_SZ_LIST* list, const char* item) {
  return item == list->pszEmpty;
}

// The order of a sorted mode: strcmp for VEMO_SZLIST_SORTED, the caseless order for
// VEMO_SZLIST_SORTED_CASELESS. Negative, 0 or positive.
inline int ListCompare(int mode, const char* a, const char* b) {
  return mode == VEMO_SZLIST_SORTED_CASELESS ? CaselessOrder(a, b) : std::strcmp(a, b);
}

// The first index of a sorted list whose item is not before `text` in `mode`.
int ListLowerBound(const VEMO_SZ_LIST* list, int mode, const char* text);

// The items of a list in order, NULL for filler items.
std::vector<const char*> ListContents(const VEMO_SZ_LIST* list);

// Bytes a block needs for `items` (NULL items are fillers): header, pointers, strings
// and the empty string.
long long ListBytes(const std::vector<const char*>& items);

// A new block of `size` bytes, or more when the items need it, holding copies of
// `items` in order (NULL items become filler items) with sort mode `mode`. NULL with
// 0x0200 (recorded for `source` at `line`) when it cannot be allocated.
VEMO_SZ_LIST* BuildList(const std::vector<const char*>& items, long long size, int mode,
                        const char* source, int line);

}  // namespace vemo::core

#endif  // VEMO_CORE_SZ_LIST_BLOCK_H_
