/*
 * Sets the settings key configured to "no" unless /.WEBINST_OK or /.GRINST_OK exists. A failed
 * write logs and returns -1; success logs and returns 0.
 */
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/settings/settings_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int MigrateSetConfigureToNo(void) {
  // Either installation path leaves its marker on a configured system.
  if (VLIBCFileExist("/.WEBINST_OK") || VLIBCFileExist("/.GRINST_OK")) {
    return 0;
  }
  if (VLIBCINFOSetKeyValue("configured", "no") < 0) {
    vemo::Log(LOG_ERR, "%s:%d [%s] Failed to set 'configured' of /etc/vemoinfo.conf to no", kSource,
              __LINE__, __func__);
    return -1;
  }
  // Success is logged at LOG_ERR as well.
  vemo::Log(LOG_ERR, "%s:%d [%s] Success to set 'configured' of /etc/vemoinfo.conf to no", kSource,
            __LINE__, __func__);
  return 0;
}
