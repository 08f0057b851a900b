/*
 * Runs the password cipher over a byte buffer: each byte passes through p, the reflector r and q,
 * offset by its position. Because q undoes p and r pairs values, a second pass at the same
 * positions restores the input, so this one function both scrambles and unscrambles.
 */
#include <cstring>

#include "core/crypt.h"
#include "core/error.h"
#include "core/log.h"
#include "crypt/crypt_tables.h"

namespace {
constexpr char kSource[] = "crypt_str_crypt";
}  // namespace

int VEMOBufCrypt(const unsigned char* pIn, int cbIn, unsigned char* pOut, int* pcbOut) {
  if (pIn == nullptr || cbIn < 0 || pOut == nullptr || pcbOut == nullptr) {
    vemo::Log(LOG_ERR, "%s %s(%d): wrong parameters", kSource, __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (*pcbOut < cbIn) {
    vemo::Log(LOG_ERR, "%s %s(%d): iLen is not enough!!", kSource, __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  const vemo::core::CryptTables t = vemo::core::BuildCryptTables();
  // The output is cleared before the input is read, so the two buffers must not overlap; bytes
  // past cbIn stay zero.
  std::memset(pOut, 0, *pcbOut);
  // n steps with every byte, m with every 256 bytes; all sums wrap in 8 bits.
  for (int i = 0; i < cbIn; ++i) {
    const unsigned n = static_cast<unsigned>(i) & 0xFF;
    const unsigned m = (static_cast<unsigned>(i) >> 8) & 0xFF;
    // Example: at i = 300, n is 44 and m is 1.
    const unsigned reflected = t.r[(t.p[(pIn[i] + n) & 0xFF] + m) & 0xFF];
    pOut[i] = static_cast<unsigned char>(t.q[(reflected - m) & 0xFF] - n);
  }
  *pcbOut = cbIn;
  return 0;
}
