// Whole erase blocks of the flash.
#ifndef VEMO_UPDATER_ERASE_BLOCKS_H_
#define VEMO_UPDATER_ERASE_BLOCKS_H_

#include <cstdint>

#include "updater/patch_info.h"

// The erase blocks that hold `bytes` (a partial block counts whole); gEraseBlockSize
// must not be 0.
inline uint64_t EraseBlocksFor(uint64_t bytes) {
  return bytes / gEraseBlockSize + (bytes % gEraseBlockSize != 0 ? 1 : 0);
}

#endif  // VEMO_UPDATER_ERASE_BLOCKS_H_
