/*
 * Copies maxlanport from the defaults file into the settings file. result starts at -1 and becomes
 * 0 only when both the read and the write succeed. A read returning 0 or less counts as failure,
 * and the outcome is logged on every path.
 */
#include "core/key_value.h"
#include "core/log.h"
#include "migration/settings/settings_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int MigrateCheckInfoMaxLanPort(void) {
  char szPorts[32] = {};
  int result = -1;
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "maxlanport", szPorts, sizeof szPorts, 0) <=
      0) {
    vemo::Log(LOG_ERR,
              "%s:%d [%s] failed to get maxlanport from /etc.defaults/vemoinfo.conf "
              "errno=" VEMO_ERROR_FORMAT,
              kSource, __LINE__, __func__, VEMO_ERROR_ARGS);
  } else if (VLIBCINFOSetKeyValue("maxlanport", szPorts) < 0) {
    vemo::Log(LOG_ERR,
              "%s:%d [%s] failed to set maxlanport(%s) into /etc/vemoinfo.conf "
              "errno=" VEMO_ERROR_FORMAT,
              kSource, __LINE__, __func__, szPorts, VEMO_ERROR_ARGS);
  } else {
    result = 0;
  }
  vemo::Log(LOG_ERR, "%s:%d [%s] %s !", kSource, __LINE__, __func__,
            result == 0 ? "Success" : "Failed");
  return result;
}
