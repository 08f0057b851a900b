/*
 * Reads the maxdisks setting from the defaults file as an int. A missing key, a value of 64 bytes
 * or more, or any read failure is logged and gives 0; atoi also gives 0 for text that is not a
 * number.
 */
#include <cstdlib>

#include "core/key_value.h"
#include "core/log.h"

namespace {
constexpr char kSource[] = "conf_max_disks_get";
}  // namespace

int VLIBCConfMaxDisksGet(void) {
  char value[64];
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "maxdisks", value, sizeof value, 0) < 1) {
    vemo::Log(LOG_ERR, "%s:%d Failed to VLIBCFileGetKeyValue(%s,%s)", kSource, __LINE__,
              VEMO_INFO_DEFAULTS_FILE, "maxdisks");
    return 0;
  }
  return std::atoi(value);
}
