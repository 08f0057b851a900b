#include "commands.h"

namespace vemo::vemoctl {

const std::vector<Command> kCommands = {
    {"flash",
     "  vemoctl flash show                 the flash directory beside each partition's "
     "geometry and CRC\n"
     "  vemoctl flash restore PATCH_DIR    the flash brought back from the complete backup "
     "in PATCH_DIR/b@ckup\n",
     FlashCommand},
};

}  // namespace vemo::vemoctl
