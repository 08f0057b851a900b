/*
 * Encrypts a string for storage: the cipher writes strlen bytes into a scratch buffer one byte
 * longer, and those bytes are Base64-encoded into szOut.
 */
#include <cstring>
#include <vector>

#include "core/crypt.h"
#include "core/error.h"

namespace {
constexpr char kSource[] = "crypt_sz_encrypt";
}  // namespace

char* VLIBCryptSzEncrypt(const char* szPlain, char* szOut, int cbOut) {
  if (szPlain == nullptr || szOut == nullptr || cbOut < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return nullptr;
  }
  const size_t length = std::strlen(szPlain);
  // Example: 4 characters encode to 8 Base64 characters plus the terminator, which is 9 bytes.
  if (static_cast<size_t>(cbOut) < 4 * ((length + 2) / 3) + 1) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return nullptr;
  }
  std::vector<unsigned char> cipher(length + 1);
  if (VEMOStrCrypt(szPlain, cipher.data(), static_cast<int>(cipher.size())) < 0 ||
      VEMOEncodingBase64Encode(cipher.data(), static_cast<int>(length), szOut, cbOut) < 0) {
    return nullptr;
  }
  return szOut;
}
