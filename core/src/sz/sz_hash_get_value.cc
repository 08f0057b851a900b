/*
 * Looks up a key's value by probing. Returns NULL for a missing key or a NULL argument; a found
 * value points into the hash pool.
 */
#include "core/sz_hash.h"
#include "sz/sz_hash_table.h"

const char* VLIBCSzHashGetValue(const VEMO_SZ_HASH* pHash, const char* szKey) {
  if (pHash == nullptr || szKey == nullptr) {
    return nullptr;
  }
  const int slot = vemo::core::HashProbe(pHash, szKey, nullptr);
  return slot >= 0 ? vemo::core::HashSlots(pHash)[slot].value : nullptr;
}
