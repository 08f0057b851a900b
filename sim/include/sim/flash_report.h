// Reports on the flash of the process's (simulated) root, read through the platform
// layer as the updater reads it: the flash directory beside the partition geometry,
// and the flash patch plan that a patch directory would get. Neither writes the flash.
#ifndef VEMO_SIM_FLASH_REPORT_H_
#define VEMO_SIM_FLASH_REPORT_H_

#include <cstdio>
#include <string>

namespace vemo::sim {

// Installs the model's partition table, patch table and flash directory device as the
// update does (VEMOIsJuniorModel); returns the entry count (6 or 8).
int InstallFlashTables();

// Prints the flash directory records and each partition's geometry and CRC side by
// side, flagging overlaps, gaps, records and geometry that disagree, and partitions
// without a record. Returns 0, or 1 when the flash directory cannot be read. Runs the
// host's cksum for the CRCs.
int ShowFlash(std::FILE* out);

// Prints the plan the update would make for the patch directory `patch_dir` (entered
// for the plan and left again): which partitions are written, moved or resized, and
// partitions that would be written without an image. Returns 0, or 1 when the plan
// fails (the update would fail); `syslog_file` holds the messages of the failure.
int ShowPlan(const std::string& patch_dir, const std::string& syslog_file, std::FILE* out);

}  // namespace vemo::sim

#endif  // VEMO_SIM_FLASH_REPORT_H_
