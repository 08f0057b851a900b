/*
 * Removes the two disk deep-sleep keys from the settings file when reading sata_deep_sleep_en from
 * the defaults returns exactly 0. Removal failures are only logged, and 0 is returned on every
 * path.
 */
#include "core/key_value.h"
#include "core/log.h"
#include "migration/settings/settings_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int MigrateCheckSataDeepSleep(void) {
  // A model with the feature (or defaults that cannot be read) keeps the keys.
  char szValue[8] = {};
  if (VLIBCFileGetKeyValue(VEMO_INFO_DEFAULTS_FILE, "sata_deep_sleep_en", szValue, sizeof szValue,
                           0) != 0) {
    return 0;
  }
  if (VLIBCFileRemoveKey(VEMO_INFO_FILE, "sata_deep_sleep_en") < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to VLIBCFiIleRemoveKey: %s", kSource, __LINE__,
              "sata_deep_sleep_en");
  }
  // Runs even when the first removal failed, so one key can go without the other.
  if (VLIBCFileRemoveKey(VEMO_INFO_FILE, "satadeepsleeptimer") < 0) {
    vemo::Log(LOG_ERR, "%s:%d Failed to VLIBCFileRemoveKey: %s", kSource, __LINE__,
              "satadeepsleeptimer");
  }
  return 0;
}
