/*
 * Empties a hash without shrinking it. Every slot loses its key, the index is cleared, and the
 * whole pool counts as free again.
 */
#include "core/error.h"
#include "core/sz_hash.h"
#include "sz/sz_hash_table.h"

namespace {
constexpr char kSource[] = "sz_hash_remove_all";
}  // namespace

int VLIBCSzHashRemoveAll(VEMO_SZ_HASH* pHash) {
  if (pHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::SzHashSlot* slots = vemo::core::HashSlots(pHash);
  for (int i = 0; i < pHash->nSlot; ++i) {
    slots[i].key = nullptr;  // live slots become tombstones: their values stay set
  }
  vemo::core::HashVacateAll(pHash);
  pHash->nEntry = 0;
  // New strings will overwrite old pool bytes. Tombstone values may then point at reused bytes,
  // but probing only tests them for NULL.
  pHash->pPoolNext = vemo::core::HashPool(pHash);
  pHash->cbPoolFree = pHash->cbPool;
  return 0;
}
