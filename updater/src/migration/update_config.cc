/*
 * Runs the migration steps for one boot event. It checks the version file path and the event name,
 * reads the earlier build's "buildnumber" from that file and converts it. Build, event and flag
 * then go to UPDTRunSteps. Each failure is logged, writes one explanatory line to stderr and
 * returns -1, so the caller sees a single failure code whichever check failed.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "core/key_value.h"
#include "core/log.h"
#include "driver/version/version_keys.h"
#include "platform/path.h"
#include "updater/migration.h"

namespace {

constexpr char kSource[] = "updater";

// The BootEvent of a name, compared exactly (case matters); 0 for any other name.
int BootEventFromName(const char* szName) {
  // The names must match exactly; there is no prefix or case-insensitive matching.
  static constexpr struct {
    const char* name;
    BootEvent event;
  } kNames[] = {
      {"before_service_start", BOOT_EVENT_BEFORE_SERVICE_START},
      {"before_network_start", BOOT_EVENT_BEFORE_NETWORK_START},
      {"before_space_assemble", BOOT_EVENT_BEFORE_SPACE_ASSEMBLE},
      {"before_scemd_start", BOOT_EVENT_BEFORE_SCEMD_START},
      {"all", BOOT_EVENT_ALL},
  };
  for (const auto& entry : kNames) {
    if (std::strcmp(szName, entry.name) == 0) {
      return entry.event;
    }
  }
  // 0 is the unknown-name result that UPDTUpdateConfig tests for.
  return 0;
}

}  // namespace

int UPDTUpdateConfig(const char* szVersionFile, const char* szEvent, int fFlagged) {
  // An empty event string gets past this check but matches no name below and fails there.
  if (szVersionFile == nullptr || szVersionFile[0] == '\0' || szEvent == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d bad parameters", kSource, __LINE__);
    std::fputs("updater: -c needs -p with the version file of the build installed before\n",
               stderr);
    return -1;
  }
  const int event = BootEventFromName(szEvent);
  if (event == 0) {
    vemo::Log(LOG_ERR, "%s:%d bad parameters: %s", kSource, __LINE__, szEvent);
    std::fprintf(stderr,
                 "updater: unknown boot event \"%s\" (before_network_start, before_service_start, "
                 "before_space_assemble, before_scemd_start or all)\n",
                 szEvent);
    return -1;
  }
  char szBuild[64] = {};
  // A result below 1 means the key was missing or could not be read; both are reported as no
  // buildnumber.
  if (VLIBCFileGetKeyValue(szVersionFile, "buildnumber", szBuild, sizeof szBuild, 0) < 1) {
    // A path that the root refuses resolves to nothing: the message shows it as given.
    const std::string resolved = vemo::platform::Path::Appliance(szVersionFile).str();
    vemo::Log(LOG_ERR, "%s:%d failed to get buildnumber from %s", kSource, __LINE__,
              resolved.empty() ? szVersionFile : resolved.c_str());
    std::fprintf(stderr, "updater: no buildnumber in the version file %s\n",
                 resolved.empty() ? szVersionFile : resolved.c_str());
    return -1;
  }
  // VersionNumber gives 0 for text it cannot take as a build number, so "abc" stops here before
  // any step runs.
  const int build = vemo::updater::VersionNumber(szBuild);
  if (build == 0) {
    vemo::Log(LOG_ERR, "%s:%d bad original version number: %s, event: %s", kSource, __LINE__,
              szBuild, szEvent);
    std::fprintf(stderr, "updater: the buildnumber \"%s\" of %s is not a build number\n", szBuild,
                 szVersionFile);
    return -1;
  }
  vemo::Log(LOG_ERR, "%s:%d Original version number before upgrade: %s, event: %s", kSource,
            __LINE__, szBuild, szEvent);
  // fFlagged is passed through unchanged, and a negative result from the steps is the only failure
  // counted here.
  if (UPDTRunSteps(build, event, fFlagged) < 0) {
    std::fprintf(stderr,
                 "updater: a migration step failed at %s after build %s; the system log names "
                 "it, and the next boot runs it again\n",
                 szEvent, szBuild);
    return -1;
  }
  return 0;
}
