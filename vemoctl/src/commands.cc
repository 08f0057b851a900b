#include "commands.h"

namespace vemo::vemoctl {

const std::vector<Command> kCommands = {};

}  // namespace vemo::vemoctl
