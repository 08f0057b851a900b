/*
 * Decides the model family from the model key first, and reads the kernel's hardware version only
 * when the key does not settle it.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "core/key_value.h"
#include "platform/file.h"
#include "updater/updater.h"

namespace {

bool EndsWith(const std::string& text, const char* szSuffix) {
  const size_t length = std::strlen(szSuffix);
  return text.size() >= length && text.compare(text.size() - length, length, szSuffix) == 0;
}

}  // namespace

int VEMOIsJuniorModel(void) {
  char szUnique[100] = {};
  // A missing key, or one shorter than six characters, gives 0 at once without reading the
  // hardware version.
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "unique", szUnique, sizeof szUnique, 0) < 1 ||
      std::strlen(szUnique) < 6) {
    return 0;
  }
  if (std::strncmp(szUnique, "sdkdebug", 8) == 0 || EndsWith(szUnique, "_junior")) {
    return 1;
  }
  vemo::platform::File file = vemo::platform::File::OpenStream(
      vemo::platform::Path::Appliance("/proc/sys/kernel/vemo_hw_version"), "r");
  char szLine[100] = {};
  if (!file || std::fgets(szLine, sizeof szLine, file.Stream("r")) == nullptr) {
    return 0;
  }
  // fgets keeps the newline, so it is stripped; a line ending in "-j\n" then still matches "-j".
  std::string version(szLine);
  if (!version.empty() && version.back() == '\n') {
    version.pop_back();
  }
  return version.size() >= 2 && EndsWith(version, "-j") ? 1 : 0;
}
