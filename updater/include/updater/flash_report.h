// The report on the flash that the inspection tools print: a map of the flash and the
// flash directory records beside each partition's geometry and CRC, read through the
// platform layer as the update reads them. Nothing here writes the flash.
#ifndef VEMO_UPDATER_FLASH_REPORT_H_
#define VEMO_UPDATER_FLASH_REPORT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "updater/mtd.h"

namespace vemo::updater {

// Installs the model's partition table, patch table and flash directory device as the
// update does (VEMOIsJuniorModel); returns the entry count (6 or 8).
int InstallFlashTables();

// Reads the flash directory records of the active layout into `records`; their number
// (0 for an empty directory), or -1 when the directory cannot be read.
int ReadFlashRecords(std::vector<FisEntry>* records);

// `value` as "0x%08llX".
std::string HexWord(unsigned long long value);

// A partition of the flash map: its name and where it lies in flash, in bytes.
struct MapPartition {
  std::string name;
  uint64_t start;
  uint64_t size;
};

// A stretch of the flash marked under the map's bar with `mark`, which the legend
// explains with `meaning`.
struct MapMark {
  uint64_t start;
  uint64_t size;
  char mark;
  const char* meaning;
};

// The flash map: a heading, one bar for the flash from address 0 to `span` with a
// segment per partition scaled to its size (at least one column; "." segments are
// gaps), a line with the marks (the first mark listed wins where several meet), the
// addresses of both ends, a key for the names that do not fit their segment and the
// marks' legend. "" for a span of 0.
std::string FlashMap(const std::vector<MapPartition>& partitions, const std::vector<MapMark>& marks,
                     uint64_t span, uint64_t block);

// Installs the flash tables and prints the flash map and the flash directory records
// and each partition's geometry and CRC side by side, flagging overlaps, gaps, records
// and geometry that disagree, and partitions without a record. Returns 0, or 1 when the
// flash directory cannot be read; `flagged`, when given, tells whether anything was
// flagged. Runs cksum for the CRCs.
int ShowFlash(std::FILE* out, bool* flagged = nullptr);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_FLASH_REPORT_H_
