#include <vector>

#include "core/error.h"
#include "core/sz_list.h"
#include "sz/packed_list.h"
#include "sz/sz_list_block.h"

namespace {
constexpr char kSource[] = "list_db_unpack";
}  // namespace

// The record comes from a database file: every field is checked before it is used, so
// that a damaged record is refused instead of read out of bounds.
VEMO_SZ_LIST* VLIBCListDBUnpack(const void* pRecord, int cbSize) {
  using namespace vemo::core;
  const auto* record = static_cast<const unsigned char*>(pRecord);
  if (record == nullptr || cbSize <= static_cast<int>(kPackedHeaderBytes)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  const uint32_t size = static_cast<uint32_t>(cbSize);
  const uint32_t count = LoadBigEndian32(record + 4);
  const uint32_t mode = LoadBigEndian32(record + 12);
  const uint32_t top = LoadBigEndian32(record + 16);
  const uint32_t empty = size - 1;
  const bool header_ok = LoadBigEndian32(record) == size &&
                         count <= (size - kPackedHeaderBytes) / kPackedPointer &&
                         (mode == VEMO_SZLIST_UNSORTED || mode == VEMO_SZLIST_SORTED ||
                          mode == VEMO_SZLIST_SORTED_CASELESS) &&
                         top >= kPackedHeaderBytes + count * kPackedPointer && top <= size &&
                         LoadBigEndian32(record + 20) == empty && record[empty] == '\0';
  if (!header_ok) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  std::vector<const char*> items(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset =
        LoadBigEndian32(record + kPackedHeaderBytes + size_t{kPackedPointer} * i);
    if (offset != empty && (offset < top || offset >= size)) {
      VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
      return nullptr;
    }
    // Every string ends by the record's last byte, which is NUL.
    items[i] = offset == empty ? nullptr : reinterpret_cast<const char*>(record + offset);
  }
  return BuildList(items, cbSize, static_cast<int>(mode), kSource, __LINE__);
}
