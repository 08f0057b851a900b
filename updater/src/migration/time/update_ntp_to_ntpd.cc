#include "core/key_value.h"
#include "core/log.h"
#include "migration/time/time_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UpdateNtpToNtpd(void) {
  int result = 0;
  char szValue[32] = {};
  // The old switch goes only once the new one holds its value, so that a later boot can
  // finish the change.
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "run_ntpdate", szValue, sizeof szValue, 0) < 1) {
    vemo::Log(LOG_ERR, "%s:%d Failed to get run_ntpdate in /etc/vemoinfo.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
  } else if (VLIBCFileSetKeyValue(VEMO_INFO_FILE, "run_ntpd", szValue, VEMO_INFO_FORMAT) < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to add run_ntpd in /etc/vemoinfo.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    result = -1;
  } else if (VLIBCFileRemoveKey(VEMO_INFO_FILE, "run_ntpdate") < 0) {
    vemo::Log(LOG_ERR,
              "%s:%d Failed to remove run_ntpdate in /etc/vemoinfo.conf." VEMO_ERROR_FORMAT,
              kSource, __LINE__, VEMO_ERROR_ARGS);
    result = -1;
  }
  vemo::Log(LOG_ERR, "%s:%d updater: %s, err=%d", kSource, __LINE__, __func__, result);
  return result;
}
