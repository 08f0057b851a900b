#include <cstring>
#include <string>

#include "core/crypt.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/credentials/credential_steps.h"
#include "migration/credentials/stored_password.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr int kPasswordSize = 4095;
}  // namespace

int UpdateEventPassCrypt(void) {
  char szPlain[kPasswordSize] = {};
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "eventpass", szPlain, sizeof szPlain, 0) < 1) {
    return 0;
  }
  // The older form, which the re-encoding step turns into the current one: the stored
  // cipher bytes with the zero byte after them, in groups of three, up to a group that
  // would start with that zero byte.
  std::string cipher = vemo::updater::StoredCipher(szPlain);
  if (cipher.size() % 3 != 0) {
    cipher.push_back('\0');
  }
  // The re-encoding step must be able to read the value whole.
  char szEncoded[vemo::updater::kStoredEventPassSize] = {};
  if (VEMOEncodingBase64Encode(reinterpret_cast<const unsigned char*>(cipher.data()),
                               static_cast<int>(cipher.size()), szEncoded, sizeof szEncoded) < 0) {
    vemo::Log(LOG_ERR, "%s:%d eventpass too long to store (%zu bytes), left as it is", kSource,
              __LINE__, std::strlen(szPlain));
    return -1;
  }
  if (VLIBCFileSetKeyValue(VEMO_INFO_FILE, "eventpasscrypted", szEncoded, VEMO_INFO_FORMAT) < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileSetKeyValue failed", kSource, __LINE__);
    return -1;
  }
  if (VLIBCFileRemoveKey(VEMO_INFO_FILE, "eventpass") < 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCFileRemoveKey failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}
