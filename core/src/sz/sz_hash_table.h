// The layout of a string hash block and the helpers its functions share: the slots
// after the header, the appliance's slot rule, probing, growth, and the index that
// large tables with long probe runs keep at the end of the block.
//
// A slot is empty when both pointers are NULL, live when the key is set, and a
// tombstone when only the value is set (left by a removal).
//
// Block: header | slots | pool | (padding to 8 bytes) | index header | [bitmap | keys].
// The index never changes where an entry goes: it only answers the two questions that
// probing asks, faster when keys crowd together under the slot rule. Its key index
// maps a key to the slot that holds it; its bitmap marks the live slots, so that the
// first slot without a key after the home slot is found a word at a time.
#ifndef VEMO_CORE_SZ_HASH_TABLE_H_
#define VEMO_CORE_SZ_HASH_TABLE_H_

#include <cstddef>
#include <cstdint>

#include "core/sz_hash.h"

namespace vemo::core {

struct SzHashSlot {
  char* key;
  char* value;
};

constexpr int kSzHashInitialSlots = 31;
constexpr int kSzHashMinPool = 512;

// When a table gets its index: in a table of at least `min_slots` slots, once more
// than one in 64 of its slots' worth of insertions and replacements had a plain probe
// that passed more than `long_probe` slots (counted anew in each new block). Tests
// lower them to put small tables on the index.
struct HashIndexThresholds {
  int min_slots = 400;
  int long_probe = 32;
};
extern HashIndexThresholds gHashIndexThresholds;

inline SzHashSlot* HashSlots(VEMO_SZ_HASH* hash) {
  return reinterpret_cast<SzHashSlot*>(hash + 1);
}
inline const SzHashSlot* HashSlots(const VEMO_SZ_HASH* hash) {
  return reinterpret_cast<const SzHashSlot*>(hash + 1);
}
inline char* HashPool(VEMO_SZ_HASH* hash) {
  return reinterpret_cast<char*>(HashSlots(hash) + hash->nSlot);
}

// The bytes of the whole block, index included.
long long HashBlockSize(const VEMO_SZ_HASH* hash);

// Whether the table keeps the index.
bool HashHasIndex(const VEMO_SZ_HASH* hash);

// The home slot of `key` among `slots`: the key's bytes read as big-endian 32-bit
// groups (the last one padded with zero bytes on the right), summed modulo 2^32, modulo
// the slot count.
int HashHome(const char* key, int slots);

// The slot holding `key`, or -1. When `insert_at` is given it receives where the key
// belongs: its own slot, an empty home slot, or else the first slot without a key met
// while probing on from the home slot. Without the index, `probes` (when given)
// receives the number of slots probing passed.
int HashProbe(const VEMO_SZ_HASH* hash, const char* key, int* insert_at, int* probes = nullptr);

// Copies `length` bytes of `text` and a NUL into the pool (which has room).
char* HashStore(VEMO_SZ_HASH* hash, const char* text, size_t length);

// Records in the index that `slot` now holds a new key (nothing without an index).
void HashOccupy(VEMO_SZ_HASH* hash, int slot);
// Records in the index that the key of `slot` is about to be removed.
void HashVacate(VEMO_SZ_HASH* hash, int slot);
// Records in the index that every key is removed.
void HashVacateAll(VEMO_SZ_HASH* hash);

// A new empty block, or NULL with 0x0200 (recorded for `source` at `line`).
VEMO_SZ_HASH* NewHash(long long slots, long long pool, const char* source, int line);

// Counts a plain probe that passed `probes` slots and gives the table its index when
// such long probes have become frequent in a table large enough (the block then
// moves). A table that cannot get one stays as it is (no error).
void HashIndexIfProbingRunsLong(VEMO_SZ_HASH** hash, int probes);

// Makes room for a change that needs `bytes` pool bytes: grows the slot table to
// 4n - 5 slots when fewer than a quarter are free, the pool when `bytes` is not below
// its free bytes (to the pool size + `bytes` + the new table's free slots x the average
// pool bytes per entry, or x `bytes` when the hash is empty), re-inserting the live entries in slot
// order into a new block, which keeps the index if the old one had it. Returns 0 (no
// growth was due), 1 (the hash moved to a new block) or -1 with 0x0200 (the hash is
// then unchanged).
int HashReserve(VEMO_SZ_HASH** hash, size_t bytes, const char* source, int line);

}  // namespace vemo::core

#endif  // VEMO_CORE_SZ_HASH_TABLE_H_
