/*
 * Decodes standard Base64 text into bytes. It reads alphabet characters up to the first other
 * character and emits three bytes per group of four. An incomplete last group is accepted,
 * followed by up to its missing '=' fill, and anything left after that is a format error.
 */
#include <cstring>

#include "core/crypt.h"
#include "core/error.h"
#include "crypt/base64_alphabet.h"

namespace {
constexpr char kSource[] = "encoding_base64_decode";

// The value of an alphabet character, or -1.
int Sextet(char c) {
  // The terminator is excluded explicitly, because strchr would find the alphabet's own terminator
  // and give it the value 64.
  const char* at = c != '\0' ? std::strchr(vemo::core::kBase64Alphabet, c) : nullptr;
  return at != nullptr ? static_cast<int>(at - vemo::core::kBase64Alphabet) : -1;
}

}  // namespace

int VEMOEncodingBase64Decode(const char* szIn, unsigned char* pOut, int cbOut) {
  if (szIn == nullptr || pOut == nullptr || cbOut < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  int count = 0;
  unsigned bits = 0;
  int sextets = 0;  // sextets of the current group of four
  const char* at = szIn;
  for (int value = 0; (value = Sextet(*at)) >= 0; ++at) {
    bits = (bits << 6) | static_cast<unsigned>(value);
    if (++sextets == 4) {
      // Room is checked per group, so on overflow the bytes of earlier groups are already written.
      if (count + 3 > cbOut) {
        VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
        return -1;
      }
      pOut[count++] = static_cast<unsigned char>(bits >> 16);
      pOut[count++] = static_cast<unsigned char>(bits >> 8);
      pOut[count++] = static_cast<unsigned char>(bits);
      bits = 0;
      sextets = 0;
    }
  }
  // An incomplete last group of two or three sextets holds one or two bytes; the fill
  // completes it to four characters.
  if (sextets == 1) {
    // A single sextet carries only six bits, which is less than one byte.
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  if (sextets > 1) {
    const int bytes = sextets - 1;
    if (count + bytes > cbOut) {
      VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
      return -1;
    }
    // Example: three sextets hold 18 bits; shifting by 6 aligns them to 24 bits, whose top two
    // bytes are the output.
    bits <<= 6 * (4 - sextets);
    pOut[count++] = static_cast<unsigned char>(bits >> 16);
    if (bytes == 2) {
      pOut[count++] = static_cast<unsigned char>(bits >> 8);
    }
    // The fill is optional and stops at the group's fourth character, so an '=' after a complete
    // group is rejected below.
    for (int fill = sextets; fill < 4 && *at == '='; ++fill) {
      ++at;
    }
  }
  if (*at != '\0') {
    VLIBCErrorSet(VLIBC_ERR_ENTRY_FORMAT, kSource, __LINE__);
    return -1;
  }
  return count;
}
