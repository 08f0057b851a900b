// The cause of an update run's failure in words, for the line the updater writes on
// standard error when the run fails: the first cause noted in the run (the root of the
// failure; later ones follow from it).
#ifndef VEMO_UPDATER_DRIVER_FAILURE_CAUSE_H_
#define VEMO_UPDATER_DRIVER_FAILURE_CAUSE_H_

#include <string>

namespace vemo::updater {

// Notes `cause` unless a cause was noted before.
void NoteFailureCause(const std::string& cause);

// Writes "updater: Failed to accomplish the update! (errno = <code>): <meaning>[:
// <cause>]" on stderr, with the code's meaning and the noted cause.
void ReportFailure(int code);

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_DRIVER_FAILURE_CAUSE_H_
