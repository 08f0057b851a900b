#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/error.h"
#include "core/file_lock.h"
#include "core/file_replace.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/time/time_zone.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "zone_set";
// Messages name the public function.
constexpr char kFunction[] = "VEMOZoneSet";
constexpr int kLockWaitSeconds = 5;

// Writes the zone's short form from the zone list to "/etc/TZ"; a zone without one leaves
// the file as it is. Neither case fails the change.
void WriteShortZone(const char* szZone) {
  char szShort[80] = {};
  if (VLIBCFileGetKeyValue(VEMO_ZONE_LIST, szZone, szShort, sizeof szShort, 0) < 1) {
    vemo::Log(LOG_ERR, "%s (%d) Failed to get the short zone [%s] from [%s]", kFunction, __LINE__,
              szZone, VEMO_ZONE_LIST);
    return;
  }
  const std::string text = std::string(szShort) + "\n";
  if (VLIBCFileReplaceContent(VEMO_TZ_FILE, text.data(), static_cast<int>(text.size())) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): write [%s] failed", kFunction, __LINE__, VEMO_TZ_FILE);
  }
}

// The change itself, with the settings lock held.
int ApplyZone(const char* szZone) {
  // The zone file must lie beneath the zone directory.
  char szZoneFile[256] = {};
  const int length = std::snprintf(szZoneFile, sizeof szZoneFile, "%s%s", VEMO_ZONE_DIR, szZone);
  if (szZone[0] == '/' || std::strstr(szZone, "..") != nullptr ||
      length >= static_cast<int>(sizeof szZoneFile)) {
    vemo::Log(LOG_ERR, "%s(%d): bad zone name [%s]", kFunction, __LINE__, szZone);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  struct stat st = {};
  if (vemo::platform::StatFile(vemo::platform::Path::Appliance(szZoneFile), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    vemo::Log(LOG_ERR, "%s(%d): stat [%s] failed", kFunction, __LINE__, szZoneFile);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The work of "/bin/cp -f ZONE /etc/localtime": a new copy gets the zone file's mode.
  if (vemo::core::FileCopyWithMode(szZoneFile, VEMO_LOCALTIME) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): copy [%s] to [%s] failed", kFunction, __LINE__, szZoneFile,
              VEMO_LOCALTIME);
    return -1;
  }
  if (VLIBCFileSetKeyValue(VEMO_INFO_FILE, "timezone", szZone, VEMO_INFO_FORMAT) != 1) {
    vemo::Log(LOG_ERR, "%s(%d): set key value failed for timezone [%s]", kFunction, __LINE__,
              szZone);
  }
  WriteShortZone(szZone);

  // The clock file says UTC=true when the C library's daylight-saving indicator is 1.
  tzset();
  char szClock[512] = {};
  std::snprintf(szClock, sizeof szClock, "ZONE=Timezone/%s\nUTC=%s\nARC=false\n", szZone,
                daylight == 1 ? "true" : "false");
  if (VLIBCFileReplaceContent(VEMO_CLOCK_FILE, szClock, static_cast<int>(std::strlen(szClock))) !=
      0) {
    if (VLIBCErrorCode() == VLIBC_ERR_OPEN) {
      vemo::Log(LOG_ERR, "%s(%d): fopen SZF_CLOCK_TMP failed", kFunction, __LINE__);
    } else {
      vemo::Log(LOG_ERR, "%s(%d): write [%s] failed", kFunction, __LINE__, VEMO_CLOCK_FILE);
    }
    return -1;
  }

  // The kernel keeps the zone's offset in minutes west of UTC.
  tzset();
  if (vemo::platform::Env::Current()->SetKernelTimeZone(static_cast<int>(timezone / 60)) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): settimeofday failed (%m)", kFunction, __LINE__);
  }
  return 1;
}

}  // namespace

int VEMOZoneSet(const char* szZone) {
  if (szZone == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): szZone input null", kFunction, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, kLockWaitSeconds) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): lock file failed", kFunction, __LINE__);
    return -1;
  }
  const int result = ApplyZone(szZone);
  VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO);
  return result;
}
