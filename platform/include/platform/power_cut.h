// The power loss of the simulated appliance: what the disks beneath a root show after
// the power fails, from the journal that the simulation keeps of the changes not yet
// synced ("<root>/.sim.journal/"). Not in the shipped build.
#ifndef VEMO_PLATFORM_POWER_CUT_H_
#define VEMO_PLATFORM_POWER_CUT_H_

#include "platform/path.h"

namespace vemo::platform {

// Gives the root `root` (an absolute folder) the state of its disks after a power loss
// now: every file's content, mode and owner as at its last sync (a file created and
// never synced is empty), every name change since its folder's last sync undone, "/tmp"
// emptied, the journal removed. A root with nothing pending loses only what "/tmp"
// held. Returns 0, or -1 with errno set. Run it when no program changes the root.
int PowerCut(const Path& root);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_POWER_CUT_H_
