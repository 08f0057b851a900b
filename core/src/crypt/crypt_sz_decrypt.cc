/*
 * Reverses the string encryption: the Base64 text is decoded into a scratch buffer, run through
 * the self-inverse byte cipher into szOut, and then terminated.
 */
#include <cstring>
#include <vector>

#include "core/crypt.h"
#include "core/error.h"

namespace {
constexpr char kSource[] = "crypt_sz_decrypt";
}  // namespace

char* VLIBCryptSzDecrypt(const char* szEncoded, char* szOut, int cbOut) {
  if (szEncoded == nullptr || szOut == nullptr || cbOut < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  const size_t length = std::strlen(szEncoded);
  // Four Base64 characters yield at most three bytes, plus the terminator, so 8 characters need 7
  // bytes.
  if (static_cast<size_t>(cbOut) < 3 * ((length + 3) / 4) + 1) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return nullptr;
  }
  std::vector<unsigned char> cipher(static_cast<size_t>(cbOut));
  // The limit of cbOut - 1 leaves room for the terminator that is written at count.
  const int count = VEMOEncodingBase64Decode(szEncoded, cipher.data(), cbOut - 1);
  int cbPlain = cbOut;
  if (count < 0 ||
      VEMOBufCrypt(cipher.data(), count, reinterpret_cast<unsigned char*>(szOut), &cbPlain) < 0) {
    return nullptr;
  }
  szOut[count] = '\0';
  return szOut;
}
