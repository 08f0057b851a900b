#include "commands.h"

namespace vemo::vemoctl {

const std::vector<Command> kCommands = {
    {"flash",
     "  vemoctl flash show                 the flash directory beside each partition's "
     "geometry and CRC\n"
     "  vemoctl flash restore PATCH_DIR    the flash brought back from the complete backup "
     "in PATCH_DIR/b@ckup\n",
     FlashCommand},
    {"services", "  vemoctl services                   the firewall service registry\n",
     ServicesCommand},
    {"port-check",
     "  vemoctl port-check [--skip NAME[,NAME...]] [--sources router,firewall,system,inuse] "
     "PORTTEXT\n"
     "                                     free, or conflict and the colliding ports\n",
     PortCheckCommand},
};

}  // namespace vemo::vemoctl
