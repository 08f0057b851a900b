// The regular files beneath a host folder of the simulation tool (an appliance root's
// device files, a patch being built), found through the platform layer.
#ifndef VEMO_SIM_FILE_TREE_H_
#define VEMO_SIM_FILE_TREE_H_

#include <functional>

#include "platform/path.h"

namespace vemo::sim {

// Calls `visit` with the path of every regular file beneath the folder `folder`, a
// symbolic link to one included; links to folders are not entered. Throws
// std::runtime_error when a folder cannot be listed.
void ForEachRegularFile(const platform::Path& folder,
                        const std::function<void(const platform::Path&)>& visit);

}  // namespace vemo::sim

#endif  // VEMO_SIM_FILE_TREE_H_
