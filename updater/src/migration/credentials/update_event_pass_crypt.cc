#include <cstring>

#include "core/crypt.h"
#include "core/key_value.h"
#include "core/log.h"
#include "migration/credentials/credential_steps.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr int kPasswordSize = 4095;
// Room for the Base64 form of every password that fits the buffer above, with the zero
// byte that may follow it.
constexpr int kEncodedSize = 4 * ((kPasswordSize + 2) / 3) + 1;
}  // namespace

int UpdateEventPassCrypt(void) {
  char szPlain[kPasswordSize] = {};
  if (VLIBCFileGetKeyValue(VEMO_INFO_FILE, "eventpass", szPlain, sizeof szPlain, 0) < 1) {
    return 0;
  }
  unsigned char cipher[kPasswordSize] = {};
  if (VEMOStrCrypt(szPlain, cipher, sizeof cipher) < 0) {
    return -1;
  }
  // The stored form takes the cipher bytes with the zero byte after them in groups of
  // three, up to a group that starts with that zero byte.
  const size_t length = std::strlen(reinterpret_cast<const char*>(cipher));
  const int encoded = static_cast<int>(length % 3 == 0 ? length : length + 1);
  char szEncoded[kEncodedSize] = {};
  if (VEMOEncodingBase64Encode(cipher, encoded, szEncoded, sizeof szEncoded) < 0) {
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
