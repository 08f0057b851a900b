/*
 * Reads the installed system's model key from etc.defaults/vemoinfo.conf and its version keys from
 * etc.defaults/VERSION under szRoot, then fills a SystemVersion. Any missing key or invalid
 * version sets *pError and returns -1.
 */
#include <cstring>
#include <string>

#include "core/log.h"
#include "driver/version/version_keys.h"
#include "platform/path.h"
#include "updater/exit_codes.h"
#include "updater/version.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTGetSystemVersion(const char* szRoot, SystemVersion* pVersion, int* pError) {
  if (szRoot == nullptr || pVersion == nullptr || pError == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d bad parameters", kSource, __LINE__);
    return -1;
  }
  const std::string info = std::string(szRoot) + "/etc.defaults/vemoinfo.conf";
  char unique[33];
  // The model key is read first and from a different file than the version keys, so a missing key
  // reports kExitSystemModelMissing before VERSION is looked at.
  if (!vemo::updater::ReadVersionKey(info, "unique", unique, sizeof unique)) {
    vemo::Log(LOG_ERR, "%s:%d fail to read company in %s", kSource, __LINE__,
              vemo::platform::Path::Appliance(info).c_str());
    *pError = kExitSystemModelMissing;
    return -1;
  }
  const std::string path = std::string(szRoot) + "/etc.defaults/VERSION";
  char major[5];
  char minor[5];
  char buildphase[17];
  char buildnumber[9];
  // The keys are read in this order, and the text of the first missing one is logged together with
  // the resolved VERSION path; no size keys are read for the system.
  const char* missing = vemo::updater::ReadVersionKeys(
      path, {
                {"majorversion", major, sizeof major, "fail to read major version in"},
                {"minorversion", minor, sizeof minor, "fail to read minor version in"},
                {"buildphase", buildphase, sizeof buildphase, "fail to read buildphase in"},
                {"buildnumber", buildnumber, sizeof buildnumber, "fail to read buildnumber in"},
            });
  if (missing != nullptr) {
    vemo::Log(LOG_ERR, "%s:%d %s %s", kSource, __LINE__, missing,
              vemo::platform::Path::Appliance(path).c_str());
    *pError = kExitSystemVersionBad;
    return -1;
  }
  // The fields are written before the validity check below, so they stay filled even when it
  // fails.
  std::memcpy(pVersion->unique, unique, sizeof unique);
  pVersion->major = vemo::updater::VersionNumber(major);
  pVersion->minor = vemo::updater::VersionNumber(minor);
  pVersion->version = vemo::updater::CombinedVersion(pVersion->major, pVersion->minor);
  pVersion->buildnumber = vemo::updater::VersionNumber(buildnumber);
  pVersion->buildphase = vemo::updater::VersionNumber(buildphase);
  // The same rule as for the patch: a build number of 0, or a major of 0 or below (for example
  // 0.50 gives 50), is rejected.
  if (pVersion->buildnumber == 0 || pVersion->version <= 99) {
    vemo::Log(LOG_ERR, "%s:%d bad buildnumber or version of system in [%s]: %s, %s, %s", kSource,
              __LINE__, vemo::platform::Path::Appliance(szRoot).c_str(), buildnumber, major, minor);
    *pError = kExitSystemVersionBad;
    return -1;
  }
  return 0;
}
