/*
 * Reads the patch's VERSION file into a PatchVersion. The file must be a non-empty regular file
 * with the owner-read bit set; then the unique key is read, followed by the version and size keys,
 * and the values are converted. A zero build number or a combined version of 99 or less is
 * rejected. Each failure sets *pError and returns -1.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/log.h"
#include "driver/version/version_keys.h"
#include "platform/files.h"
#include "updater/exit_codes.h"
#include "updater/version.h"

namespace {
constexpr char kSource[] = "updater";

// A regular file that is not empty and that its owner may read.
bool IsReadableRecord(const vemo::platform::Path& path) {
  struct stat st;
  // Only the owner-read permission bit is tested, not whether the running process can read the
  // file.
  return vemo::platform::StatFile(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
         (st.st_mode & S_IRUSR) != 0;
}
}  // namespace

int UPDTGetPatchVersion(const char* szDir, PatchVersion* pVersion, int* pError) {
  if (szDir == nullptr || pVersion == nullptr || pError == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d bad parameters", kSource, __LINE__);
    return -1;
  }
  // The unresolved string goes to the key readers, which take appliance paths; resolved serves for
  // the stat check and the logs.
  const std::string path = std::string(szDir) + "/VERSION";
  const vemo::platform::Path resolved = vemo::platform::Path::Appliance(path);
  const std::string& shown = resolved.str();
  if (!IsReadableRecord(resolved)) {
    vemo::Log(LOG_ERR, "%s:%d the file [%s]", kSource, __LINE__, shown.c_str());
    *pError = kExitPatchVersionBad;
    return -1;
  }
  // 33 bytes: a unique value longer than 32 characters does not fit, counts as missing and reports
  // kExitPatchModelMissing.
  char unique[33];
  if (!vemo::updater::ReadVersionKey(path, "unique", unique, sizeof unique)) {
    *pError = kExitPatchModelMissing;
    return -1;
  }
  // The buffer sizes bound the values: 4 characters for major and minor, 16 for buildphase, 8 for
  // buildnumber and 127 for each size; a longer value fails the read.
  char major[5];
  char minor[5];
  char buildphase[17];
  char buildnumber[9];
  char extractsize[128];
  char packageextractsize[128];
  char indexdbextractsize[128];
  const char* missing = vemo::updater::ReadVersionKeys(
      path, {
                {"majorversion", major, sizeof major, "Fail to read new major version"},
                {"minorversion", minor, sizeof minor, "Fail to read new minor version"},
                {"buildphase", buildphase, sizeof buildphase, "Fail to read new build phase"},
                {"buildnumber", buildnumber, sizeof buildnumber, "Fail to read new build number"},
                {"extractsize", extractsize, sizeof extractsize, "Fail to get patch size"},
                {"packageextractsize", packageextractsize, sizeof packageextractsize,
                 "Fail to get package size"},
                {"indexdbextractsize", indexdbextractsize, sizeof indexdbextractsize,
                 "Fail to get indexdb size"},
            });
  // Only the first missing key is named in the log, and every missing key maps to
  // kExitPatchVersionBad.
  if (missing != nullptr) {
    vemo::Log(LOG_ERR, "%s:%d %s", kSource, __LINE__, missing);
    *pError = kExitPatchVersionBad;
    return -1;
  }
  // *pVersion is filled before the final check, so it holds these values even when that check
  // rejects them.
  std::memcpy(pVersion->unique, unique, sizeof unique);
  pVersion->major = vemo::updater::VersionNumber(major);
  pVersion->minor = vemo::updater::VersionNumber(minor);
  pVersion->buildphase = vemo::updater::VersionNumber(buildphase);
  pVersion->buildnumber = vemo::updater::VersionNumber(buildnumber);
  pVersion->version = vemo::updater::CombinedVersion(pVersion->major, pVersion->minor);
  pVersion->extractsize = vemo::updater::VersionSize(extractsize);
  pVersion->packageextractsize = vemo::updater::VersionSize(packageextractsize);
  pVersion->indexdbextractsize = vemo::updater::VersionSize(indexdbextractsize);
  // Since minor counts only modulo 100, version ≤ 99 means a major of 0 or below: 0.99 gives 99
  // and fails, while 1.0 gives 100 and passes.
  if (pVersion->buildnumber == 0 || pVersion->version <= 99) {
    vemo::Log(LOG_ERR, "%s:%d bad buildnumber or version of patch in [%s]: %s, %s, %s", kSource,
              __LINE__, shown.c_str(), buildnumber, major, minor);
    *pError = kExitPatchVersionBad;
    return -1;
  }
  return 0;
}
