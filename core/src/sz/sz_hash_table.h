// The layout of a string hash block and the helpers its functions share: the slots
// after the header, the appliance's slot rule, probing, and growth.
//
// A slot is empty when both pointers are NULL, live when the key is set, and a
// tombstone when only the value is set (left by a removal).
#ifndef VEMO_CORE_SZ_HASH_TABLE_H_
#define VEMO_CORE_SZ_HASH_TABLE_H_

#include <cstddef>

#include "core/sz_hash.h"

namespace vemo::core {

struct SzHashSlot {
  char* key;
  char* value;
};

constexpr int kSzHashInitialSlots = 31;
constexpr int kSzHashMinPool = 512;

inline SzHashSlot* HashSlots(VEMO_SZ_HASH* hash) {
  return reinterpret_cast<SzHashSlot*>(hash + 1);
}
inline const SzHashSlot* HashSlots(const VEMO_SZ_HASH* hash) {
  return reinterpret_cast<const SzHashSlot*>(hash + 1);
}
inline char* HashPool(VEMO_SZ_HASH* hash) {
  return reinterpret_cast<char*>(HashSlots(hash) + hash->nSlot);
}
inline long long HashBlockSize(const VEMO_SZ_HASH* hash) {
  return static_cast<long long>(sizeof(VEMO_SZ_HASH)) +
         static_cast<long long>(hash->nSlot) * static_cast<long long>(sizeof(SzHashSlot)) +
         hash->cbPool;
}

// The home slot of `key` among `slots`: the key's bytes read as big-endian 32-bit
// groups (the last one padded with zero bytes on the right), summed modulo 2^32, modulo
// the slot count.
int HashHome(const char* key, int slots);

// The slot holding `key`, or -1. When `insert_at` is given it receives where the key
// belongs: its own slot, an empty home slot, or else the first slot without a key met
// while probing on from the home slot.
int HashProbe(const VEMO_SZ_HASH* hash, const char* key, int* insert_at);

// Copies `length` bytes of `text` and a NUL into the pool (which has room).
char* HashStore(VEMO_SZ_HASH* hash, const char* text, size_t length);

// A new empty block, or NULL with 0x0200 (recorded for `source` at `line`).
VEMO_SZ_HASH* NewHash(long long slots, long long pool, const char* source, int line);

// Makes room for a change that needs `bytes` pool bytes: grows the slot table to
// 4n - 5 slots when fewer than a quarter are free, the pool when `bytes` is not below
// its free bytes (to the pool size + `bytes` + the new table's free slots x the average
// pool bytes per entry, or x `bytes` when the hash is empty), re-inserting the live entries in slot
// order into a new block. Returns 0, or -1 with 0x0200 (the hash is then unchanged). May move the
// hash.
int HashReserve(VEMO_SZ_HASH** hash, size_t bytes, const char* source, int line);

}  // namespace vemo::core

#endif  // VEMO_CORE_SZ_HASH_TABLE_H_
