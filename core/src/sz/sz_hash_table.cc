#include "sz/sz_hash_table.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"

namespace vemo::core {

int HashHome(const char* key, int slots) {
  uint32_t sum = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(key);
  for (size_t i = 0; bytes[i] != '\0'; ++i) {
    sum += static_cast<uint32_t>(bytes[i]) << (8 * (3 - i % 4));
  }
  return static_cast<int>(sum % static_cast<uint32_t>(slots));
}

int HashProbe(const VEMO_SZ_HASH* hash, const char* key, int* insert_at) {
  const SzHashSlot* slots = HashSlots(hash);
  const int home = HashHome(key, hash->nSlot);
  int free_slot = -1;
  int found = -1;
  if (slots[home].key == nullptr && slots[home].value == nullptr) {
    free_slot = home;
  } else if (slots[home].key != nullptr && std::strcmp(slots[home].key, key) == 0) {
    found = home;
  } else {
    for (int i = (home + 1) % hash->nSlot; i != home; i = (i + 1) % hash->nSlot) {
      if (slots[i].key == nullptr) {
        if (free_slot < 0) {
          free_slot = i;
        }
        if (slots[i].value == nullptr) {
          break;
        }
      } else if (std::strcmp(slots[i].key, key) == 0) {
        found = i;
        break;
      }
    }
  }
  if (insert_at != nullptr) {
    *insert_at = found >= 0 ? found : free_slot;
  }
  return found;
}

char* HashStore(VEMO_SZ_HASH* hash, const char* text, size_t length) {
  char* copy = hash->pPoolNext;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  hash->pPoolNext += length + 1;
  hash->cbPoolFree -= static_cast<int>(length + 1);
  return copy;
}

VEMO_SZ_HASH* NewHash(long long slots, long long pool, const char* source, int line) {
  const long long size = static_cast<long long>(sizeof(VEMO_SZ_HASH)) +
                         slots * static_cast<long long>(sizeof(SzHashSlot)) + pool;
  void* block = slots <= INT_MAX && pool <= INT_MAX && size <= INT_MAX
                    ? std::malloc(static_cast<size_t>(size))
                    : nullptr;
  if (block == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, source, line);
    return nullptr;
  }
  auto* hash = static_cast<VEMO_SZ_HASH*>(block);
  hash->cbPool = static_cast<int>(pool);
  hash->cbPoolFree = hash->cbPool;
  hash->nSlot = static_cast<int>(slots);
  hash->nEntry = 0;
  std::memset(static_cast<void*>(HashSlots(hash)), 0,
              static_cast<size_t>(slots) * sizeof(SzHashSlot));
  hash->pPoolNext = HashPool(hash);
  return hash;
}

int HashReserve(VEMO_SZ_HASH** hash, size_t bytes, const char* source, int line) {
  const VEMO_SZ_HASH* old = *hash;
  const int slots = old->nSlot;
  const int entries = old->nEntry;
  const bool grow_slots = static_cast<double>(slots - entries) / slots < 0.25;
  const bool grow_pool = bytes >= static_cast<size_t>(old->cbPoolFree);
  if (!grow_slots && !grow_pool) {
    return 0;
  }
  const long long new_slots = grow_slots ? 4LL * slots - 5 : slots;
  long long new_pool = old->cbPool;
  if (grow_pool) {
    const long long needed = bytes <= INT_MAX ? static_cast<long long>(bytes) : LLONG_MAX / 4;
    const long long average = entries > 0 ? old->cbPool / entries : needed;
    new_pool = old->cbPool + needed + (new_slots - entries) * average;
  }
  VEMO_SZ_HASH* grown = NewHash(new_slots, new_pool, source, line);
  if (grown == nullptr) {
    return -1;
  }
  const SzHashSlot* old_slots = HashSlots(old);
  SzHashSlot* new_slots_at = HashSlots(grown);
  for (int i = 0; i < slots; ++i) {
    if (old_slots[i].key != nullptr) {
      int at = -1;
      HashProbe(grown, old_slots[i].key, &at);
      new_slots_at[at].key = HashStore(grown, old_slots[i].key, std::strlen(old_slots[i].key));
      new_slots_at[at].value =
          HashStore(grown, old_slots[i].value, std::strlen(old_slots[i].value));
      ++grown->nEntry;
    }
  }
  std::free(*hash);
  *hash = grown;
  return 0;
}

}  // namespace vemo::core
