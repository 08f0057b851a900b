/*
 * Frees the whole hash in one call, because the slots, the pool and the index all share one
 * allocation.
 */
#include <cstdlib>

#include "core/sz_hash.h"

void VLIBCSzHashFree(VEMO_SZ_HASH* pHash) {
  std::free(pHash);
}
