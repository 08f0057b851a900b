#include "migration/credentials/re_crypt_password.h"

#include <cstring>
#include <vector>

#include "core/crypt.h"
#include "core/log.h"

namespace vemo::updater {
namespace {
constexpr char kSource[] = "updater_lib";
constexpr int kPlainSize = 4096;
}  // namespace

int ReCryptPassword(const char* szStored, char* szOut, int cbOut) {
  // Decoded bytes and their terminator fit in as many bytes as the text has.
  std::vector<unsigned char> cipher(std::strlen(szStored) + 1);
  if (VEMOEncodingBase64Decode(szStored, cipher.data(), static_cast<int>(cipher.size()) - 1) < 0) {
    Log(LOG_ERR, "%s:%d VEMOEncodingBase64Decode failed", kSource, __LINE__);
    return -1;
  }
  // The cipher bytes end at the first zero byte.
  unsigned char plain[kPlainSize] = {};
  if (VEMOStrCrypt(reinterpret_cast<const char*>(cipher.data()), plain, sizeof plain) < 0) {
    return -1;
  }
  if (VLIBCryptSzEncrypt(reinterpret_cast<const char*>(plain), szOut, cbOut) == nullptr) {
    Log(LOG_ERR, "%s:%d VLIBCryptSzEncrypt failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}

}  // namespace vemo::updater
