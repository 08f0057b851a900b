/*
 * Opens the BIOS driver read-write under the appliance path.
 */
#include "power/bios_device.h"

#include <fcntl.h>

namespace vemo::schedule {

platform::UniqueDevice OpenBios() {
  return platform::UniqueDevice(platform::Path::Appliance(kBiosDevice), O_RDWR);
}

}  // namespace vemo::schedule
