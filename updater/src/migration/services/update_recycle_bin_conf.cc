/*
 * Enables the recycle bin of "home" and of each listed share when the info file's
 * cifs_recycle_bin_enabled checks as "yes", stopping at the first failure. A failure logs and
 * returns -1 with the switch key kept; otherwise the key is removed and 0 returned.
 */
#include "core/container_handle.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/services/service_steps.h"
#include "migration/services/shared_folders.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kGlobalSwitch[] = "cifs_recycle_bin_enabled";

// Turns on the recycle bin of "home", then of every shared folder in listing order;
// false at the first failure.
bool EnableEveryRecycleBin() {
  vemo::core::SzList shares(VLIBCSzListAlloc(1024));
  if (!shares || vemo::updater::ShareEnum(shares.ref()) < 0 ||
      vemo::updater::ShareRecycleBinEnable("home") < 0) {
    return false;
  }
  for (int i = 0; i < shares.get()->nItem; ++i) {
    if (vemo::updater::ShareRecycleBinEnable(VLIBCSzListGet(shares.get(), i)) < 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

int UpdateRecycleBinConf(void) {
  if (VLIBCFileCheckKeyValue(VEMO_INFO_FILE, kGlobalSwitch, "yes", 0) == 1 &&
      !EnableEveryRecycleBin()) {
    vemo::Log(LOG_ERR, "%s:%d Upgrade recycle bin conf failed. " VEMO_ERROR_FORMAT, kSource,
              __LINE__, VEMO_ERROR_ARGS);
    return -1;
  }
  // Also reached when the switch is not "yes", so the key goes on every successful path.
  VLIBCFileRemoveKey(VEMO_INFO_FILE, kGlobalSwitch);
  return 0;
}
