/*
 * Decides domain membership from the "security" value of the SMB "[global]" section, compared
 * without regard to case.
 */
#include <strings.h>

#include "core/error.h"
#include "core/section.h"
#include "migration/directory/directory.h"
#include "migration/directory/smb_conf.h"

int WINIQuery1(void) {
  using vemo::updater::kSmbConf;
  using vemo::updater::kSmbGlobal;
  char szSecurity[64] = {};
  if (VLIBCFileGetSectionValue(kSmbConf, kSmbGlobal, "security", szSecurity, sizeof szSecurity) <
      0) {
    // Without a security setting the appliance is in no domain.
    const int code = VLIBCErrorCode();
    return code == VLIBC_ERR_NOT_FOUND || code == VLIBC_ERR_SECTION_NOT_FOUND ? 0 : -1;
  }
  // For example, "ADS" or "Domain" gives 1, and "user" gives 0.
  return strcasecmp(szSecurity, "domain") == 0 || strcasecmp(szSecurity, "ads") == 0;
}
