/*
 * Creates an empty hash of 31 slots whose pool holds cbPool bytes, raised to at least 512.
 */
#include "core/sz_hash.h"
#include "sz/sz_hash_table.h"

namespace {
constexpr char kSource[] = "sz_hash_alloc";
}  // namespace

VEMO_SZ_HASH* VLIBCSzHashAlloc(int cbPool) {
  using namespace vemo::core;
  return NewHash(kSzHashInitialSlots, cbPool < kSzHashMinPool ? kSzHashMinPool : cbPool, kSource,
                 __LINE__);
}
