/*
 * Packs a string list's single block into a database record of the same size. The record holds
 * big-endian header values, then one big-endian offset per item, then the block's string area
 * copied to the same offset, so each item offset also points at its string in the record.
 */
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/packed_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "list_db_pack";
}  // namespace

void* VLIBCListDBPack(const VEMO_SZ_LIST* pList, int cbSize) {
  using namespace vemo::core;
  // The record size must equal the list's own block size, which the copy below relies on.
  if (pList == nullptr || cbSize != pList->cbSize) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  auto* record = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(cbSize), 1));
  if (record == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return nullptr;
  }
  const char* block = reinterpret_cast<const char*>(pList);
  const auto offset = [block](const char* p) { return static_cast<uint32_t>(p - block); };
  const uint32_t top = offset(pList->pszTop);
  const uint32_t count = static_cast<uint32_t>(pList->nItem);
  // The third value is the free gap between the offset table and the strings; all offsets count
  // from the start of the block.
  const uint32_t header[kPackedHeaderWords] = {static_cast<uint32_t>(cbSize),
                                               count,
                                               top - (kPackedHeaderBytes + count * kPackedPointer),
                                               static_cast<uint32_t>(pList->sortMode),
                                               top,
                                               offset(pList->pszEmpty)};
  for (int i = 0; i < kPackedHeaderWords; ++i) {
    StoreBigEndian32(record + 4 * static_cast<size_t>(i), header[i]);
  }
  char* const* items = ListItems(pList);
  for (uint32_t i = 0; i < count; ++i) {
    StoreBigEndian32(record + kPackedHeaderBytes + size_t{kPackedPointer} * i, offset(items[i]));
  }
  std::memcpy(record + top, pList->pszTop, static_cast<size_t>(cbSize) - top);
  return record;
}
