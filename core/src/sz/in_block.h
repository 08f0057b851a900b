// Whether a pointer lies inside a container's block: a string argument taken from the
// container itself must be copied before a growth frees the block it lives in.
#ifndef VEMO_CORE_IN_BLOCK_H_
#define VEMO_CORE_IN_BLOCK_H_

#include <cstdint>

namespace vemo::core {

inline bool InBlock(const void* block, long long size, const void* p) {
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  return at >= start && at - start < static_cast<std::uintptr_t>(size);
}

}  // namespace vemo::core

#endif  // VEMO_CORE_IN_BLOCK_H_
