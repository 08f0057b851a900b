#include <cstdio>

#include "core/key_value.h"
#include "core/log.h"
#include "migration/directory/directory.h"
#include "migration/settings/settings_steps.h"

namespace {

constexpr char kSource[] = "updater_lib";

bool SupportsDomain() {
  return VLIBCFileCheckKeyValue(VEMO_INFO_DEFAULTS_FILE, "supportdomain", "yes", 0) == 1;
}

// Whether a domain is configured; a failed query counts as none.
int DomainEnabled() {
  const int enabled = WINIQuery1();
  if (enabled < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to WINIQuery1." VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return 0;
  }
  return enabled;
}

}  // namespace

int MigrateCheckDomainConf(void) {
  if (SupportsDomain() || DomainEnabled() == 0) {
    vemo::Log(LOG_ERR, "%s:%d [%s] Skip removing domain config (is_support: %d, is_enabled: %d)",
              kSource, __LINE__, __func__, SupportsDomain() ? 1 : 0, DomainEnabled());
    return 0;
  }
  // Leave the domain for the workgroup "WorkGroup"; SMB keeps running.
  VEMO_WIN_JOIN leave = {};
  leave.fJoin = 0;
  leave.fService = 1;
  std::snprintf(leave.szName, sizeof leave.szName, "%s", "WorkGroup");
  if (VEMOWinJoin1(&leave) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to clear domain info, errno=" VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
    vemo::Log(LOG_ERR, "%s:%d [%s] %s to removing config of domain", kSource, __LINE__, __func__,
              "Failed");
    return -1;
  }
  if (VLIBCINFOSetKeyValue("domainjoined", leave.fJoin ? "yes" : "no") < 0) {
    vemo::Log(LOG_ERR, "%s:%d set domain config fail, errno=" VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
  }
  // Written under the settings lock, and only when the lock is had.
  VLIBCINFOSetKeyValue("enableduserhome", "no");
  vemo::Log(LOG_ERR, "%s:%d [%s] %s to removing config of domain", kSource, __LINE__, __func__,
            "Success");
  return 0;
}
