#include "kv/support_probe.h"

#include <strings.h>

#include <string>

#include "core/key_value.h"

namespace vemo::core {

int SupportProbe::Answer() {
  if (!asked_) {
    asked_ = true;
    // Read in-process, with the same answer as asking "/bin/get_key_value": the value
    // whatever its length, "yes" at its start.
    int length = VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, key_, nullptr, 0, 0);
    if (length > 0) {
      std::string value(static_cast<size_t>(length), '\0');
      if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, key_, value.data(), length, 0) > 0) {
        answer_ = strncasecmp(value.c_str(), "yes", 3) == 0 ? 1 : 0;
      }
    }
  }
  return answer_;
}

}  // namespace vemo::core
