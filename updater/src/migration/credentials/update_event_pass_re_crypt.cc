#include "core/key_value.h"
#include "core/log.h"
#include "migration/credentials/credential_steps.h"
#include "migration/credentials/re_crypt_password.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr int kBufferSize = 4096;
}  // namespace

int UpdateEventPassReCrypt(void) {
  char szStored[kBufferSize] = {};
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "eventpasscrypted", szStored, sizeof szStored, 0) <= 0) {
    return 0;
  }
  char szCurrent[kBufferSize] = {};
  if (vemo::updater::ReCryptPassword(szStored, szCurrent, sizeof szCurrent) < 0) {
    return -1;
  }
  if (VLIBCFileSetKeyValue(VEMO_INFO_FILE, "eventpasscrypted", szCurrent, VEMO_INFO_FORMAT) < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetKeyValue failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}
