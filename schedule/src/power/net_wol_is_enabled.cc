/*
 * Returns 1 only when wake-on-LAN support is on in the defaults and the info file has an
 * "<interface>_wol_options" value other than "d". It returns 0 otherwise, including for a null
 * name.
 */
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/key_value.h"
#include "schedule/power.h"

namespace {
constexpr char kSource[] = "net_wol_is_enabled";
constexpr int kOptionsSize = 32;
}  // namespace

int VEMONetWOLIsEnabled(const char* szIfName) {
  if (szIfName == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  if (VLIBCConfDefaultIsYes("support_wol") != 1) {
    return 0;
  }
  char key[64];
  // For example, "eth0" becomes "eth0_wol_options". Longer names are cut to fit the 64-byte key.
  std::snprintf(key, sizeof key, "%s%s", szIfName, "_wol_options");
  char options[kOptionsSize];
  return VLIBCFileGetKeyValue(VEMO_INFO_FILE, key, options, sizeof options, 0) > 0 &&
                 std::strcmp(options, "d") != 0
             ? 1
             : 0;
}
