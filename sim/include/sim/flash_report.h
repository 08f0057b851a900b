// The flash patch plan that a patch directory would get on the process's (simulated)
// root, read through the platform layer as the updater reads it, without writing the
// flash. The flash itself is shown by updater/flash_report.h.
#ifndef VEMO_SIM_FLASH_REPORT_H_
#define VEMO_SIM_FLASH_REPORT_H_

#include <cstdio>
#include <string>

namespace vemo::sim {

// Prints the plan the update would make for the patch directory `patch_dir` (entered
// for the plan and left again): which partitions are written, moved or resized, and
// partitions that would be written without an image. Returns 0, or 1 when the plan
// fails (the update would fail); `syslog_file` holds the messages of the failure.
int ShowPlan(const std::string& patch_dir, const std::string& syslog_file, std::FILE* out);

}  // namespace vemo::sim

#endif  // VEMO_SIM_FLASH_REPORT_H_
