/*
 * Counts the live keys of a hash in slot order. When ppList is given, each key is also pushed onto
 * that list; with a NULL ppList the keys are only counted.
 */
#include "core/error.h"
#include "core/sz_hash.h"
#include "core/sz_list.h"
#include "sz/sz_hash_table.h"

namespace {
constexpr char kSource[] = "sz_hash_enum_key";
}  // namespace

int VLIBCSzHashEnumKey(const VEMO_SZ_HASH* pHash, VEMO_SZ_LIST** ppList) {
  if (pHash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const vemo::core::SzHashSlot* slots = vemo::core::HashSlots(pHash);
  int count = 0;
  for (int i = 0; i < pHash->nSlot; ++i) {
    // Tombstones keep a value but no key, so they are skipped.
    if (slots[i].key != nullptr) {
      if (ppList != nullptr && VLIBCSzListPush(ppList, slots[i].key) < 0) {
        // A failed push returns -1, and the keys pushed before it stay on the list.
        return -1;
      }
      ++count;
    }
  }
  return count;
}
