/*
 * Gets the number of internal network interfaces. It uses the kernel's proc value when that value
 * is positive, then "maxlanport" from the defaults file, and otherwise 1.
 */
#include <cstdio>
#include <cstdlib>

#include "core/key_value.h"
#include "platform/file.h"
#include "platform/path.h"
#include "schedule/power.h"

namespace {
constexpr char kInterfaceCount[] = "/proc/sys/kernel/vemo_internal_netif_num";
}  // namespace

int VEMONetIfNumGet(void) {
  vemo::platform::File in =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(kInterfaceCount), "r");
  if (in) {
    int count = 0;
    // An unreadable, non-numeric or non-positive proc value falls through to the defaults file.
    if (std::fscanf(in.Stream("r"), "%d", &count) == 1 && count > 0) {
      return count;
    }
  }
  char ports[32];
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "maxlanport", ports, sizeof ports, 0) > 0) {
    // atoi gives 0 for non-numeric text, and that 0 is returned as is.
    return std::atoi(ports);
  }
  return 1;
}
