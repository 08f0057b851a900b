// The flash patch plan that a patch directory would get on the process's (simulated)
// root, read through the platform layer as the updater reads it, without writing the
// flash. The flash itself is shown by updater/flash_report.h.
#ifndef VEMO_SIM_FLASH_REPORT_H_
#define VEMO_SIM_FLASH_REPORT_H_

#include <cstdio>
#include <string>

namespace vemo::sim {

// Prints the plan the update would make for the patch directory `patch_dir` (entered
// for the plan and left again): first any problem (what the pre-check would stop at:
// a bad version record, a build the upgrade gate refuses, a patch for another model;
// a plan that fails; a partition the plan would write without an image), then the
// flash map after the plan and the table of which partitions are written, moved or
// resized, with its columns explained. Returns 0, or 1 when it found a problem;
// `syslog_file` holds the messages of a failing plan.
int ShowPlan(const std::string& patch_dir, const std::string& syslog_file, std::FILE* out);

}  // namespace vemo::sim

#endif  // VEMO_SIM_FLASH_REPORT_H_
