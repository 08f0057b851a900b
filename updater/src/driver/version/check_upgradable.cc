/*
 * Decides whether the patch may be installed over the system. It rejects old release lines,
 * systems below combined version 400 unless the install goes over the network, and builds that are
 * not newer; each rejection sets *pError and returns -1. On success it logs the upgrade line and
 * returns 0.
 */
#include <cstdio>

#include "core/log.h"
#include "updater/exit_codes.h"
#include "updater/status_files.h"
#include "updater/version.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTCheckUpgradable(const SystemVersion* pSystem, const PatchVersion* pPatch,
                        int fNetworkInstall, int fCheckMode, int* pError) {
  if (pSystem == nullptr || pPatch == nullptr || pError == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d bad parameters", kSource, __LINE__);
    return -1;
  }
  // Tested first, so a major version of 1 reports kExitOldReleaseLine even when the later tests
  // would fail as well.
  if (pSystem->major <= 1 || pPatch->major <= 1) {
    vemo::Log(LOG_ERR, "%s:%d orgMajorVersion=%d, patch version: %d", kSource, __LINE__,
              pSystem->major, pPatch->major);
    *pError = kExitOldReleaseLine;
    return -1;
  }
  // version is major × 100 + minor: 3.9 gives 309 and is refused, while 4.0 gives 400 and passes.
  if (!fNetworkInstall && pSystem->version <= 399) {
    vemo::Log(LOG_ERR, "%s:%d orgQVXVersion=%d", kSource, __LINE__, pSystem->version);
    // 2.0 (200) is asked to go to 2.2 first, and anything from 201 to 399 to 4.0; the message also
    // becomes the failure cause printed on stderr.
    UPDTSetExtraMessage(pSystem->version <= 200 ? "Please upgrade to QVX 2.2 first."
                                                : "Please upgrade to QVX 4.0 first.");
    *pError = kExitReleaseRequired;
    return -1;
  }
  // Check mode also accepts an equal build number, while a real run needs a strictly greater one.
  const bool newer = fCheckMode ? pPatch->buildnumber >= pSystem->buildnumber
                                : pPatch->buildnumber > pSystem->buildnumber;
  vemo::Log(LOG_ERR, "%s:%d orgBuildNumber = %d, newBuildNumber=%d", kSource, __LINE__,
            pSystem->buildnumber, pPatch->buildnumber);
  if (!newer) {
    *pError = kExitNotNewer;
    return -1;
  }
  char line[256];
  std::snprintf(line, sizeof line, "Upgrade from version %d.%d.%d.%d to version %d.%d.%d.%d",
                pSystem->major, pSystem->minor, pSystem->buildphase, pSystem->buildnumber,
                pPatch->major, pPatch->minor, pPatch->buildphase, pPatch->buildnumber);
  UPDTWriteLog(line);
  return 0;
}
