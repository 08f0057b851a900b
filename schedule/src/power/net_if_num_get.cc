#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/key_value.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "schedule/power.h"

namespace {
constexpr char kInterfaceCount[] = "/proc/sys/kernel/vemo_internal_netif_num";
}  // namespace

int VEMONetIfNumGet(void) {
  const std::string path = vemo::platform::Env::Current()->Resolve(kInterfaceCount);
  if (vemo::platform::UniqueFile in{std::fopen(path.c_str(), "re")}) {
    int count = 0;
    if (std::fscanf(in.get(), "%d", &count) == 1 && count > 0) {
      return count;
    }
  }
  char ports[32];
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "maxlanport", ports, sizeof ports, 0) > 0) {
    return std::atoi(ports);
  }
  return 1;
}
