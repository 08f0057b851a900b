#include <strings.h>

#include "core/key_value.h"

int VLIBCConfDefaultIsYes(const char* szKey) {
  // A value longer than "yes" does not fit and so is not yes.
  char value[5];
  if (szKey == nullptr ||
      VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, szKey, value, sizeof value, 0) < 1) {
    return 0;
  }
  return strcasecmp(value, "yes") == 0 ? 1 : 0;
}
