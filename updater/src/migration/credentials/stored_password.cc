#include "migration/credentials/stored_password.h"

#include <cstring>

#include "core/crypt.h"
#include "core/log.h"

namespace vemo::updater {
namespace {
constexpr char kSource[] = "updater_lib";

const unsigned char* Bytes(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Applies the cipher to all of `in`; it cannot fail on a string's bytes.
std::string Crypt(const unsigned char* in, size_t count) {
  std::string out(count, '\0');
  int cbOut = static_cast<int>(count);
  VEMOBufCrypt(in, static_cast<int>(count), reinterpret_cast<unsigned char*>(out.data()), &cbOut);
  return out;
}

}  // namespace

std::string StoredCipher(const std::string& plain) {
  // The password with its terminator, enciphered; the terminator's byte stays only
  // after a last cipher byte of zero.
  std::string cipher = Crypt(Bytes(plain), plain.size() + 1);
  if (plain.empty() || cipher[plain.size() - 1] != '\0') {
    cipher.pop_back();
  }
  return cipher;
}

int DecipherStored(const char* szStored, std::string& plain) {
  // Decoded bytes fit in as many bytes as the text has.
  std::string cipher(std::strlen(szStored), '\0');
  const int count = VEMOEncodingBase64Decode(
      szStored, reinterpret_cast<unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
  if (count < 0) {
    Log(LOG_ERR, "%s:%d VEMOEncodingBase64Decode failed", kSource, __LINE__);
    return -1;
  }
  cipher.resize(static_cast<size_t>(count));
  if (!cipher.empty() && cipher.back() == '\0') {
    cipher.pop_back();  // the older form's zero byte after the cipher bytes
  }
  plain = Crypt(Bytes(cipher), cipher.size());
  if (!plain.empty() && plain.back() == '\0') {
    plain.pop_back();  // an enciphered terminator
  }
  // Nothing this system writes gives such a value; taking the bytes before the zero
  // would cut the password.
  if (plain.find('\0') != std::string::npos) {
    Log(LOG_ERR, "%s:%d stored password deciphers to a zero byte, left as it is", kSource,
        __LINE__);
    return -1;
  }
  return 0;
}

int ReCryptPassword(const char* szStored, char* szOut, int cbOut) {
  std::string plain;
  if (DecipherStored(szStored, plain) < 0) {
    return -1;
  }
  const std::string cipher = StoredCipher(plain);
  if (VEMOEncodingBase64Encode(Bytes(cipher), static_cast<int>(cipher.size()), szOut, cbOut) < 0) {
    Log(LOG_ERR, "%s:%d VLIBCryptSzEncrypt failed", kSource, __LINE__);
    return -1;
  }
  return 0;
}

}  // namespace vemo::updater
