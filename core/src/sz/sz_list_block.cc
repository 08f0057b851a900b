/*
 * Holds the list helpers shared across the list functions: binary search over sorted items,
 * reading the items back with fillers as NULL, and sizing and building a fresh block. BuildList
 * writes item pointers upward from just after the header and string copies downward from the final
 * NUL byte, so the free space is the gap between them. ListBytes gives the smallest block that
 * fits this layout.
 */
#include "sz/sz_list_block.h"

#include <climits>
#include <cstdlib>

#include "core/error.h"

namespace vemo::core {

int ListLowerBound(const VEMO_SZ_LIST* list, int mode, const char* text) {
  char* const* items = ListItems(list);
  int low = 0;
  int high = list->nItem;
  while (low < high) {
    // Taking the midpoint this way keeps low + high from overflowing.
    const int middle = low + (high - low) / 2;
    if (ListCompare(mode, items[middle], text) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::vector<const char*> ListContents(const VEMO_SZ_LIST* list) {
  char* const* items = ListItems(list);
  std::vector<const char*> contents(items, items + list->nItem);
  for (const char*& item : contents) {
    if (IsFiller(list, item)) {
      item = nullptr;
    }
  }
  return contents;
}

long long ListBytes(const std::vector<const char*>& items) {
  // Adds one byte for the shared empty string. A filler costs only its pointer. With 8-byte
  // pointers, {"ab", NULL} needs the header + 1 + 11 + 8 bytes.
  long long bytes = kSzListHeader + 1;
  for (const char* item : items) {
    bytes += kSzListPointer + (item != nullptr ? static_cast<long long>(std::strlen(item)) + 1 : 0);
  }
  return bytes;
}

VEMO_SZ_LIST* BuildList(const std::vector<const char*>& items, long long size, int mode,
                        const char* source, int line) {
  const long long needed = ListBytes(items);
  if (size < needed) {
    size = needed;
  }
  void* block = size <= INT_MAX ? std::malloc(static_cast<size_t>(size)) : nullptr;
  if (block == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, source, line);
    return nullptr;
  }
  auto* list = static_cast<VEMO_SZ_LIST*>(block);
  char* end = static_cast<char*>(block) + size;
  list->cbSize = static_cast<int>(size);
  list->nItem = static_cast<int>(items.size());
  list->sortMode = mode;
  // The last byte is the empty string that fillers point to. Stored strings begin below it, so
  // none of them shares it.
  list->pszEmpty = end - 1;
  *list->pszEmpty = '\0';
  list->pszTop = list->pszEmpty;
  char** slots = ListItems(list);
  for (const char* item : items) {
    if (item == nullptr) {
      *slots++ = list->pszEmpty;
      continue;
    }
    const size_t length = std::strlen(item) + 1;
    list->pszTop -= length;
    std::memcpy(list->pszTop, item, length);
    *slots++ = list->pszTop;
  }
  // The free space lies between the end of the pointer array and the lowest stored string.
  list->cbFree = static_cast<int>(list->pszTop - reinterpret_cast<char*>(slots));
  return list;
}

}  // namespace vemo::core
