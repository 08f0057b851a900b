// The flash of a simulated appliance: the partitions' bytes in "<root>/dev/mtdN", their
// geometry in "<root>/sys/class/mtd/mtdN/" and the boot loader's flash directory whose
// records describe them, as the platform layer's simulation reads them. Used by the
// simulated appliance tool and the flash tests.
#ifndef VEMO_SIM_FLASH_LAYOUT_H_
#define VEMO_SIM_FLASH_LAYOUT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vemo::sim {

// One flash partition, in erase blocks; `data_length` is the directory's image length.
struct FlashPartition {
  std::string name;
  uint32_t start_block;
  uint32_t blocks;
  uint32_t data_length;
};

// A 256-byte flash directory record as stored in flash (big-endian).
std::string FisRecord(const std::string& name, uint32_t base, uint32_t size, uint32_t length);

// The bytes of partition `index` of the layout, `partition.blocks` erase blocks long.
using PartitionContents = std::function<std::string(size_t index, const FlashPartition&)>;

// Writes "/dev/mtdN" and its geometry beneath the host directory `root` for each
// partition N of `layout` (locked as `locked` says). The partition named "FIS
// Directory" holds the directory's records, one per partition in layout order,
// followed by erased bytes; the others hold `contents`. Throws std::runtime_error
// when a file cannot be written.
void WriteFlash(const std::string& root, const std::vector<FlashPartition>& layout,
                uint32_t erase_block, const PartitionContents& contents, bool locked = true);

// Every flash device file and geometry value beneath the host directory `root` (but
// the lock state), by path relative to the root ("/dev/mtd1", "/sys/class/mtd/mtd1/size").
std::map<std::string, std::string> FlashFiles(const std::string& root);

// Writes a whole host file, creating its directories; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::string& contents, unsigned mode = 0644);

}  // namespace vemo::sim

#endif  // VEMO_SIM_FLASH_LAYOUT_H_
