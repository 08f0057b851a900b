/*
 * Puts ldap or winbind first in nsswitch.conf according to the settings file. An "ldapbinded"
 * value of yes wins over a "domainjoined" value of yes. With neither, the file is left alone and 0
 * returned. A failed reorder logs the appliance path and returns -1.
 */
#include "core/key_value.h"
#include "core/log.h"
#include "migration/directory/directory.h"
#include "migration/settings/settings_steps.h"
#include "platform/path.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kNsswitch[] = "/etc/nsswitch.conf";
}  // namespace

int UpdateNsswitchConf(void) {
  if (VLIBCFileCheckKeyValue(VEMO_INFO_FILE, "ldapbinded", "yes", 0) == 1) {
    if (VEMONsswitchSetPrimary("ldap", "winbind") < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to set ldap to [%s]", kSource, __LINE__,
                vemo::platform::Path::Appliance(kNsswitch).c_str());
      return -1;
    }
    return 0;
  }
  if (VLIBCFileCheckKeyValue(VEMO_INFO_FILE, "domainjoined", "yes", 0) == 1) {
    if (VEMONsswitchSetPrimary("winbind", "ldap") < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to set winbind to [%s]", kSource, __LINE__,
                vemo::platform::Path::Appliance(kNsswitch).c_str());
      return -1;
    }
  }
  return 0;
}
