#include "sz/sz_hash_table.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"

namespace vemo::core {

HashIndexThresholds gHashIndexThresholds;

namespace {

// The index header at the end of every block; `capacity` 0 means no index. With an
// index, `words` bitmap words (bit i set: slot i is live) follow, then `capacity` key
// entries (open addressing on a hash of the key's bytes, linear probing). Without one,
// `long_runs` counts the long probes met since the block was made.
struct IndexHeader {
  uint32_t capacity;
  uint32_t words;
  uint32_t long_runs;
  uint32_t unused;
};

struct IndexEntry {
  uint32_t hash;
  int32_t slot;  // -1: free
};

constexpr size_t kAlign = alignof(uint64_t);
// A table gets its index at its (slots / kLongRunsPerSlots + 1)th long probe.
constexpr uint32_t kLongRunsPerSlots = 64;

long long IndexOffset(long long slots, long long pool) {
  const long long end = static_cast<long long>(sizeof(VEMO_SZ_HASH)) +
                        slots * static_cast<long long>(sizeof(SzHashSlot)) + pool;
  return (end + static_cast<long long>(kAlign) - 1) / static_cast<long long>(kAlign) *
         static_cast<long long>(kAlign);
}

long long IndexBytes(uint32_t words, uint32_t capacity) {
  return static_cast<long long>(sizeof(IndexHeader)) +
         static_cast<long long>(words) * static_cast<long long>(sizeof(uint64_t)) +
         static_cast<long long>(capacity) * static_cast<long long>(sizeof(IndexEntry));
}

IndexHeader* Index(VEMO_SZ_HASH* hash) {
  return reinterpret_cast<IndexHeader*>(reinterpret_cast<char*>(hash) +
                                        IndexOffset(hash->nSlot, hash->cbPool));
}
const IndexHeader* Index(const VEMO_SZ_HASH* hash) {
  return reinterpret_cast<const IndexHeader*>(reinterpret_cast<const char*>(hash) +
                                              IndexOffset(hash->nSlot, hash->cbPool));
}
uint64_t* Bitmap(IndexHeader* index) {
  return reinterpret_cast<uint64_t*>(index + 1);
}
const uint64_t* Bitmap(const IndexHeader* index) {
  return reinterpret_cast<const uint64_t*>(index + 1);
}
IndexEntry* Entries(IndexHeader* index) {
  return reinterpret_cast<IndexEntry*>(Bitmap(index) + index->words);
}
const IndexEntry* Entries(const IndexHeader* index) {
  return reinterpret_cast<const IndexEntry*>(Bitmap(index) + index->words);
}

// The index's own hash of a key (FNV-1a), unrelated to the slot rule.
uint32_t KeyHash(const char* key) {
  uint32_t hash = 2166136261u;
  for (const auto* byte = reinterpret_cast<const unsigned char*>(key); *byte != '\0'; ++byte) {
    hash = (hash ^ *byte) * 16777619u;
  }
  return hash;
}

int IndexFind(const VEMO_SZ_HASH* hash, const char* key) {
  const IndexHeader* index = Index(hash);
  const IndexEntry* entries = Entries(index);
  const SzHashSlot* slots = HashSlots(hash);
  const uint32_t mask = index->capacity - 1;
  const uint32_t key_hash = KeyHash(key);
  for (uint32_t i = key_hash & mask; entries[i].slot >= 0; i = (i + 1) & mask) {
    if (entries[i].hash == key_hash && std::strcmp(slots[entries[i].slot].key, key) == 0) {
      return entries[i].slot;
    }
  }
  return -1;
}

// The first clear bit in [from, to), or -1.
int FirstClear(const uint64_t* bits, int from, int to) {
  for (int i = from; i < to; i = (i / 64 + 1) * 64) {
    const uint64_t clear = ~bits[i / 64] & (~uint64_t{0} << (i % 64));
    if (clear != 0) {
      const int at = i / 64 * 64 + __builtin_ctzll(clear);
      return at < to ? at : -1;
    }
  }
  return -1;
}

// The first of `count` slots from `from` on (wrapping from the last slot to 0) that
// holds no key, or -1.
int FirstWithoutKey(const VEMO_SZ_HASH* hash, int from, int count) {
  const int n = hash->nSlot;
  const IndexHeader* index = Index(hash);
  if (index->capacity != 0) {
    const int end = from + count;
    const int at = FirstClear(Bitmap(index), from, end < n ? end : n);
    return at >= 0 || end <= n ? at : FirstClear(Bitmap(index), 0, end - n);
  }
  const SzHashSlot* slots = HashSlots(hash);
  for (int i = from, left = count; left > 0; --left, i = i + 1 < n ? i + 1 : 0) {
    if (slots[i].key == nullptr) {
      return i;
    }
  }
  return -1;
}

// A block of `slots` slots and `pool` pool bytes, with the index when `indexed`; NULL
// when it cannot be allocated (nothing recorded). The index's key entries are left for
// IndexKeys: a growth fills them once the old block is freed, so that the two blocks
// are never both whole in memory.
VEMO_SZ_HASH* AllocateHash(long long slots, long long pool, bool indexed) {
  if (slots > INT_MAX || pool > INT_MAX) {
    return nullptr;
  }
  uint32_t words = 0;
  uint32_t capacity = 0;
  if (indexed) {
    words = static_cast<uint32_t>((slots + 63) / 64);
    capacity = 1;
    while (capacity < 2 * slots) {
      capacity *= 2;
    }
  }
  const long long size = IndexOffset(slots, pool) + IndexBytes(words, capacity);
  void* block = size <= INT_MAX ? std::malloc(static_cast<size_t>(size)) : nullptr;
  if (block == nullptr) {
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
  IndexHeader* index = Index(hash);
  index->capacity = capacity;
  index->words = words;
  index->long_runs = 0;
  index->unused = 0;
  std::memset(Bitmap(index), 0, index->words * sizeof(uint64_t));
  return hash;
}

// Marks `slot` live in the bitmap of an indexed table.
void MarkLive(VEMO_SZ_HASH* hash, int slot) {
  Bitmap(Index(hash))[slot / 64] |= uint64_t{1} << (slot % 64);
}

// Enters `slot`'s key into the key entries.
void EnterKey(VEMO_SZ_HASH* hash, int slot) {
  IndexHeader* index = Index(hash);
  IndexEntry* entries = Entries(index);
  const uint32_t mask = index->capacity - 1;
  const uint32_t key_hash = KeyHash(HashSlots(hash)[slot].key);
  uint32_t i = key_hash & mask;
  while (entries[i].slot >= 0) {
    i = (i + 1) & mask;
  }
  entries[i] = {key_hash, slot};
}

// Fills the key entries of an indexed table from its live slots.
void IndexKeys(VEMO_SZ_HASH* hash) {
  IndexHeader* index = Index(hash);
  std::memset(static_cast<void*>(Entries(index)), 0xFF, index->capacity * sizeof(IndexEntry));
  const SzHashSlot* slots = HashSlots(hash);
  for (int i = 0; i < hash->nSlot; ++i) {
    if (slots[i].key != nullptr) {
      EnterKey(hash, i);
    }
  }
}

}  // namespace

long long HashBlockSize(const VEMO_SZ_HASH* hash) {
  const IndexHeader* index = Index(hash);
  return IndexOffset(hash->nSlot, hash->cbPool) + IndexBytes(index->words, index->capacity);
}

bool HashHasIndex(const VEMO_SZ_HASH* hash) {
  return Index(hash)->capacity != 0;
}

int HashHome(const char* key, int slots) {
  uint32_t sum = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(key);
  for (size_t i = 0; bytes[i] != '\0'; ++i) {
    sum += static_cast<uint32_t>(bytes[i]) << (8 * (3 - i % 4));
  }
  return static_cast<int>(sum % static_cast<uint32_t>(slots));
}

int HashProbe(const VEMO_SZ_HASH* hash, const char* key, int* insert_at, int* probes) {
  const SzHashSlot* slots = HashSlots(hash);
  const int n = hash->nSlot;
  if (HashHasIndex(hash)) {
    const int found = IndexFind(hash, key);
    if (insert_at != nullptr) {
      const int home = found >= 0 ? found : HashHome(key, n);
      const bool home_empty = slots[home].key == nullptr && slots[home].value == nullptr;
      *insert_at = found >= 0 || home_empty ? home : FirstWithoutKey(hash, (home + 1) % n, n - 1);
    }
    return found;
  }
  const int home = HashHome(key, n);
  int free_slot = -1;
  int found = -1;
  int passed = 0;
  if (slots[home].key == nullptr && slots[home].value == nullptr) {
    free_slot = home;
  } else if (slots[home].key != nullptr && std::strcmp(slots[home].key, key) == 0) {
    found = home;
  } else {
    for (int i = (home + 1) % n; i != home; i = (i + 1) % n) {
      ++passed;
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
  if (probes != nullptr) {
    *probes = passed;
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

void HashOccupy(VEMO_SZ_HASH* hash, int slot) {
  if (HashHasIndex(hash)) {
    MarkLive(hash, slot);
    EnterKey(hash, slot);
  }
}

void HashVacate(VEMO_SZ_HASH* hash, int slot) {
  IndexHeader* index = Index(hash);
  if (index->capacity == 0) {
    return;
  }
  Bitmap(index)[slot / 64] &= ~(uint64_t{1} << (slot % 64));
  IndexEntry* entries = Entries(index);
  const uint32_t mask = index->capacity - 1;
  uint32_t hole = KeyHash(HashSlots(hash)[slot].key) & mask;
  while (entries[hole].slot != slot) {
    hole = (hole + 1) & mask;
  }
  // Moves back every later entry of the run that may stand in the hole, so that no
  // lookup meets a free entry before its key.
  for (uint32_t i = (hole + 1) & mask; entries[i].slot >= 0; i = (i + 1) & mask) {
    const uint32_t want = entries[i].hash & mask;
    const bool between = hole <= i ? (hole < want && want <= i) : (hole < want || want <= i);
    if (!between) {
      entries[hole] = entries[i];
      hole = i;
    }
  }
  entries[hole].slot = -1;
}

void HashVacateAll(VEMO_SZ_HASH* hash) {
  IndexHeader* index = Index(hash);
  std::memset(Bitmap(index), 0, index->words * sizeof(uint64_t));
  std::memset(static_cast<void*>(Entries(index)), 0xFF, index->capacity * sizeof(IndexEntry));
}

VEMO_SZ_HASH* NewHash(long long slots, long long pool, const char* source, int line) {
  VEMO_SZ_HASH* hash = AllocateHash(slots, pool, false);
  if (hash == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, source, line);
  }
  return hash;
}

void HashIndexIfProbingRunsLong(VEMO_SZ_HASH** hash, int probes) {
  const VEMO_SZ_HASH* old = *hash;
  IndexHeader* header = Index(*hash);
  if (probes <= gHashIndexThresholds.long_probe || old->nSlot < gHashIndexThresholds.min_slots ||
      header->capacity != 0) {
    return;
  }
  // A table whose keys spread well meets a long run now and then; one whose keys crowd
  // together meets them all the time.
  if (++header->long_runs <= static_cast<uint32_t>(old->nSlot) / kLongRunsPerSlots) {
    return;
  }
  VEMO_SZ_HASH* indexed = AllocateHash(old->nSlot, old->cbPool, true);
  if (indexed == nullptr) {
    return;  // the table works without its index
  }
  const char* old_pool = reinterpret_cast<const char*>(HashSlots(old) + old->nSlot);
  char* pool = HashPool(indexed);
  // Only the pool's used bytes: the rest was never written (tombstones that point past
  // them after a removal of everything are only marks, never read).
  std::memcpy(pool, old_pool, static_cast<size_t>(old->pPoolNext - old_pool));
  indexed->cbPoolFree = old->cbPoolFree;
  indexed->nEntry = old->nEntry;
  indexed->pPoolNext = pool + (old->pPoolNext - old_pool);
  const SzHashSlot* old_slots = HashSlots(old);
  SzHashSlot* slots = HashSlots(indexed);
  for (int i = 0; i < old->nSlot; ++i) {
    slots[i].key = old_slots[i].key != nullptr ? pool + (old_slots[i].key - old_pool) : nullptr;
    slots[i].value =
        old_slots[i].value != nullptr ? pool + (old_slots[i].value - old_pool) : nullptr;
    if (slots[i].key != nullptr) {
      MarkLive(indexed, i);
    }
  }
  std::free(*hash);
  *hash = indexed;
  IndexKeys(indexed);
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
  VEMO_SZ_HASH* grown = AllocateHash(new_slots, new_pool, HashHasIndex(old));
  if (grown == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, source, line);
    return -1;
  }
  // The new table has no tombstones and the keys are distinct: each goes to the first
  // empty slot from its home slot on, as probing would place it.
  const SzHashSlot* old_slots = HashSlots(old);
  SzHashSlot* new_slots_at = HashSlots(grown);
  for (int i = 0; i < slots; ++i) {
    if (old_slots[i].key != nullptr) {
      const int at = FirstWithoutKey(grown, HashHome(old_slots[i].key, grown->nSlot), grown->nSlot);
      new_slots_at[at].key = HashStore(grown, old_slots[i].key, std::strlen(old_slots[i].key));
      new_slots_at[at].value =
          HashStore(grown, old_slots[i].value, std::strlen(old_slots[i].value));
      ++grown->nEntry;
      if (HashHasIndex(grown)) {
        MarkLive(grown, at);
      }
    }
  }
  std::free(*hash);
  *hash = grown;
  if (HashHasIndex(grown)) {
    IndexKeys(grown);
  }
  return 1;
}

}  // namespace vemo::core
