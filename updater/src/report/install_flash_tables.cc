/*
 * Installs the flash layout and passes back its result; the variant depends on whether
 * VEMOIsJuniorModel returns exactly 1.
 */
#include "updater/flash_report.h"
#include "updater/patch_info.h"
#include "updater/updater.h"

namespace vemo::updater {

int InstallFlashTables() {
  return UPDTInstallFlashLayout(VEMOIsJuniorModel() == 1);
}

}  // namespace vemo::updater
