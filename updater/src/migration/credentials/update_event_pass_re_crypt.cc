/*
 * Rewrites the stored notification password in the settings file in its current form, leaving the
 * value as it is whenever it cannot be read whole or re-encoded.
 */
#include "core/error.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/credentials/credential_steps.h"
#include "migration/credentials/stored_password.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UpdateEventPassReCrypt(void) {
  char szStored[vemo::updater::kStoredEventPassSize] = {};
  const int read =
      VLIBCFileGetKeyValue(VEMO_INFO_FILE, "eventpasscrypted", szStored, sizeof szStored, 0);
  // A value longer than the buffer is refused rather than re-encoded from a cut copy.
  if (read < 0 && VLIBCErrorCode() == VLIBC_ERR_BUFFER_TOO_SMALL) {
    vemo::Log(LOG_ERR, "%s:%d eventpasscrypted too long to read, left as it is", kSource, __LINE__);
    return -1;
  }
  // A missing or empty key leaves nothing to convert.
  if (read <= 0) {
    return 0;
  }
  char szCurrent[vemo::updater::kStoredEventPassSize] = {};
  if (vemo::updater::ReCryptPassword(szStored, szCurrent, sizeof szCurrent) < 0) {
    return -1;
  }
  if (VLIBCFileSetKeyValue(VEMO_INFO_FILE, "eventpasscrypted", szCurrent, VEMO_INFO_FORMAT) < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetKeyValue failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}
