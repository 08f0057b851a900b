/*
 * Removes a key and returns its value, which still points into the pool. Returns NULL with an
 * error for a NULL argument or a missing key.
 */
#include "core/error.h"
#include "core/sz_hash.h"
#include "sz/sz_hash_table.h"

namespace {
constexpr char kSource[] = "sz_hash_remove_key";
}  // namespace

const char* VLIBCSzHashRemoveKey(VEMO_SZ_HASH* pHash, const char* szKey) {
  if (pHash == nullptr || szKey == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  const int slot = vemo::core::HashProbe(pHash, szKey, nullptr);
  if (slot < 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return nullptr;
  }
  // The index must be updated before the key is cleared, because HashVacate hashes the slot's key
  // to find its index entry.
  vemo::core::HashVacate(pHash, slot);
  vemo::core::SzHashSlot& removed = vemo::core::HashSlots(pHash)[slot];
  removed.key = nullptr;  // the value stays set: the slot becomes a tombstone
  --pHash->nEntry;
  return removed.value;
}
