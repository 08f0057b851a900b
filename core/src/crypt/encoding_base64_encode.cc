/*
 * Encodes bytes as standard Base64 with '=' fill and a terminator, turning three input bytes into
 * four characters.
 */
#include "core/crypt.h"
#include "core/error.h"
#include "crypt/base64_alphabet.h"

namespace {
constexpr char kSource[] = "encoding_base64_encode";
}  // namespace

int VEMOEncodingBase64Encode(const unsigned char* pIn, int cbIn, char* szOut, int cbOut) {
  if (pIn == nullptr || cbIn < 0 || szOut == nullptr || cbOut < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The length is computed in 64 bits so that a cbIn near INT_MAX cannot overflow; 4 bytes give 8
  // characters and need a cbOut of 9.
  const long long length = 4LL * ((static_cast<long long>(cbIn) + 2) / 3);
  if (length + 1 > cbOut) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  using vemo::core::kBase64Alphabet;
  char* out = szOut;
  for (int i = 0; i < cbIn; i += 3) {
    const int left = cbIn - i;
    // Bytes past the end of the input count as zero, and left decides which of the last characters
    // become '='.
    const unsigned group =
        (pIn[i] << 16) | (left > 1 ? pIn[i + 1] << 8 : 0) | (left > 2 ? pIn[i + 2] : 0);
    *out++ = kBase64Alphabet[(group >> 18) & 0x3F];
    *out++ = kBase64Alphabet[(group >> 12) & 0x3F];
    *out++ = left > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
    *out++ = left > 2 ? kBase64Alphabet[group & 0x3F] : '=';
  }
  *out = '\0';
  // The length excludes the terminator; empty input writes an empty string and returns 0.
  return static_cast<int>(length);
}
