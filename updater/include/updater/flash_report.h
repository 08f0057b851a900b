// The report on the flash that the inspection tools print: the flash directory records
// beside each partition's geometry and CRC, read through the platform layer as the
// update reads them. Nothing here writes the flash.
#ifndef VEMO_UPDATER_FLASH_REPORT_H_
#define VEMO_UPDATER_FLASH_REPORT_H_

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

// Installs the flash tables and prints the flash directory records and each
// partition's geometry and CRC side by side, flagging overlaps, gaps, records and
// geometry that disagree, and partitions without a record. Returns 0, or 1 when the
// flash directory cannot be read. Runs cksum for the CRCs.
int ShowFlash(std::FILE* out);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_FLASH_REPORT_H_
