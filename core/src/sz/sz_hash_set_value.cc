/*
 * Inserts a key with its value, or replaces the value of an existing key, copying the strings into
 * the hash pool. A single probe finds either the key's slot or where a new key belongs, and it may
 * first move a large table to a block with an index. A replacement that fits is written over the
 * old value's bytes; otherwise pool room is reserved and a fresh copy is stored. Because
 * HashReserve can move the block, the hash is passed by address and slots are looked up again
 * after any growth.
 */
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/sz_hash.h"
#include "sz/in_block.h"
#include "sz/sz_hash_table.h"

namespace {
constexpr char kSource[] = "sz_hash_set_value";
}  // namespace

int VLIBCSzHashSetValue(VEMO_SZ_HASH** ppHash, const char* szKey, const char* szValue) {
  using namespace vemo::core;
  if (ppHash == nullptr || *ppHash == nullptr || szKey == nullptr || szValue == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // Strings of this very hash would be freed by a growth before they are copied.
  const long long block_size = HashBlockSize(*ppHash);
  std::string own_key;
  std::string own_value;
  if (InBlock(*ppHash, block_size, szKey)) {
    own_key = szKey;
    szKey = own_key.c_str();
  }
  if (InBlock(*ppHash, block_size, szValue)) {
    own_value = szValue;
    szValue = own_value.c_str();
  }
  const size_t key_length = std::strlen(szKey);
  const size_t value_length = std::strlen(szValue);
  int insert_at = -1;
  int probes = 0;
  const int slot = HashProbe(*ppHash, szKey, &insert_at, &probes);
  HashIndexIfProbingRunsLong(ppHash, probes);  // slots stay where they are
  if (slot >= 0) {
    char* old_value = HashSlots(*ppHash)[slot].value;
    // A value no longer than the old one is written in place. For example, "abc" over "hello"
    // leaves two unused bytes that are never reclaimed.
    if (value_length <= std::strlen(old_value)) {
      std::memcpy(old_value, szValue, value_length + 1);
      return slot;
    }
    if (HashReserve(ppHash, value_length + 1, kSource, __LINE__) < 0) {
      return -1;
    }
    // Growth re-placed every entry, so the key's slot is probed again.
    const int kept = HashProbe(*ppHash, szKey, nullptr);
    HashSlots(*ppHash)[kept].value = HashStore(*ppHash, szValue, value_length);
    return kept;
  }
  // Reserves two extra bytes for the NUL ending the key and the one ending the value.
  const int reserved = HashReserve(ppHash, key_length + value_length + 2, kSource, __LINE__);
  if (reserved < 0) {
    return -1;
  }
  VEMO_SZ_HASH* hash = *ppHash;
  if (reserved > 0) {
    HashProbe(hash, szKey, &insert_at);  // the growth placed every entry anew
  }
  HashSlots(hash)[insert_at].key = HashStore(hash, szKey, key_length);
  HashSlots(hash)[insert_at].value = HashStore(hash, szValue, value_length);
  ++hash->nEntry;
  HashOccupy(hash, insert_at);
  return insert_at;
}
