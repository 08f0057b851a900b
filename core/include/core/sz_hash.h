// The string hash: a map from string keys to string values kept in one heap block
// together with copies of all its strings (open addressing, linear probing).
//
// The slot of a key is fixed by the appliance's rule: the key's bytes are read in
// groups of four as big-endian 32-bit numbers (the last group padded with zero bytes
// on the right), summed modulo 2^32, and the sum taken modulo the slot count. Entries
// are enumerated in slot order, which is the order in which they are written to
// files, so the rule must hold on every host. The table starts with 31 slots and
// grows to 4n - 5 slots when fewer than a quarter are free. Functions that may grow
// the hash take it by reference and leave the (possibly moved) block in the caller's
// pointer; values returned by the hash point into the block and stay valid until the
// next change.
#ifndef VEMO_CORE_SZ_HASH_H_
#define VEMO_CORE_SZ_HASH_H_

struct VEMO_SZ_LIST;

struct VEMO_SZ_HASH {
  int cbPool;       // bytes of the string pool
  int cbPoolFree;   // bytes of the pool not yet used
  int nSlot;        // number of slots
  int nEntry;       // number of live keys
  char* pPoolNext;  // where the next string is copied
  // nSlot slots (key pointer, value pointer) follow, then the pool.
};

// A new empty hash with 31 slots and a pool of `cbPool` bytes (at least 512), or NULL
// with 0x0200.
VEMO_SZ_HASH* VLIBCSzHashAlloc(int cbPool);

// Frees a hash (NULL allowed).
void VLIBCSzHashFree(VEMO_SZ_HASH* pHash);

// Sets the value of `szKey` to a copy of `szValue`, adding the key when it is new.
// Returns the key's slot index, or -1 with 0x0D00 (NULL argument) or 0x0200 (growth
// failed; the hash is unchanged). May move the hash.
int VLIBCSzHashSetValue(VEMO_SZ_HASH** ppHash, const char* szKey, const char* szValue);

// The value of `szKey`, or NULL when the key is absent or an argument is NULL. Sets
// no error.
const char* VLIBCSzHashGetValue(const VEMO_SZ_HASH* pHash, const char* szKey);

// Removes `szKey` and returns its former value (still stored in the pool until the
// next growth), or NULL with 0x2000 (absent) or 0x0D00 (NULL argument).
const char* VLIBCSzHashRemoveKey(VEMO_SZ_HASH* pHash, const char* szKey);

// The number of keys; when `ppList` is not NULL each key is also pushed onto *ppList
// in slot order. -1 for a NULL hash (0x0D00) or a failed push (its code).
int VLIBCSzHashEnumKey(const VEMO_SZ_HASH* pHash, VEMO_SZ_LIST** ppList);

// Removes every key and frees the whole pool; the former slots stay tombstones until
// the next growth. 0, or -1 with 0x0D00 for NULL.
int VLIBCSzHashRemoveAll(VEMO_SZ_HASH* pHash);

#endif  // VEMO_CORE_SZ_HASH_H_
