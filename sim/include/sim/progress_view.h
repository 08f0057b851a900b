// The live view of an update: follows the progress file "/tmp/update.progress" and the
// message file "/tmp/update.message" of the process's (simulated) root, draws a
// progress bar with the step in words (and the flash partition being written, from the
// devices the update changes) and ends with the outcome and any message for the user,
// as the appliance's web interface shows them.
#ifndef VEMO_SIM_PROGRESS_VIEW_H_
#define VEMO_SIM_PROGRESS_VIEW_H_

#include <cstdio>
#include <string>
#include <vector>

namespace vemo::sim {

struct ProgressRecord {
  char phase = 0;  // 'A', 'P', 'C' or 'R'
  int value = 0;   // percent within the phase, or the negative error code at the end
};

// Parses "<letter>:<value>:" at the start of a progress file; false when it is none.
bool ParseProgress(const std::string& text, ProgressRecord* record);

// The step of the update that a record shows, in words ("backing up the flash");
// `written` names the flash partition changed last ("zImage (/dev/mtd1)", "" for none),
// `restoring` says that the rollback writes it back from the backup.
std::string StepText(const ProgressRecord& record, const std::string& written, bool restoring);

// One line of the view (under 80 columns for a partition name of the model): a bar of
// the whole update with its percentage and the step, or the phase and the error code of
// a failed run.
std::string ProgressLine(const ProgressRecord& record, const std::string& step);

// Runs `command` (program and arguments; the program is found through PATH) with
// VEMO_SYSROOT naming the root and draws its progress until it ends; the program's
// standard output and error are passed on line by line to `out` and stderr, above the
// bar. Returns its exit status (128 + the signal when it was killed, 127 when it cannot
// be started). With no command, says that it waits, follows the files until a run ends
// (a final record written after the view started) and returns 0 for a completed
// update, 1 for a failed one. `live` redraws one line in place (a terminal); otherwise
// each new line gets its own line.
int WatchUpdate(const std::vector<std::string>& command, std::FILE* out, bool live);

}  // namespace vemo::sim

#endif  // VEMO_SIM_PROGRESS_VIEW_H_
