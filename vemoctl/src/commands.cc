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
    {"db",
     "  vemoctl db dump FILE [--skip-bookkeeping]\n"
     "                                     every record in key order, values unscrambled\n"
     "  vemoctl db get FILE KEY            the value of one record (exit 1: none)\n"
     "  vemoctl db check FILE SOURCE [TOLERANCE]\n"
     "                                     changed (exit 0) or unchanged (exit 1)\n",
     DbCommand},
    {"tasks", "  vemoctl tasks list\n  vemoctl tasks show ID\n  vemoctl tasks run ID\n",
     TasksCommand},
};

}  // namespace vemo::vemoctl
