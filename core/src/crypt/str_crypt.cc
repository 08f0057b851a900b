/*
 * Scrambles a NUL-terminated string with the byte cipher, leaving out its terminator.
 */
#include <cstring>

#include "core/crypt.h"
#include "core/error.h"
#include "core/log.h"

namespace {
constexpr char kSource[] = "crypt_str_crypt";
}  // namespace

int VEMOStrCrypt(const char* szIn, unsigned char* pOut, int cbOut) {
  if (szIn == nullptr || pOut == nullptr) {
    vemo::Log(LOG_ERR, "%s %s(%d): wrong parameters", kSource, __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const size_t length = std::strlen(szIn);
  // The output needs one byte more than the string: the cipher clears the whole cbOut, so the byte
  // after the result is 0. cbOut is tested before the cast.
  if (cbOut < 0 || length >= static_cast<size_t>(cbOut)) {
    vemo::Log(LOG_ERR, "%s %s(%d): iLen is not enough!!", kSource, __func__, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  int cbResult = cbOut;
  // Returns 0 on success.
  return VEMOBufCrypt(reinterpret_cast<const unsigned char*>(szIn), static_cast<int>(length), pOut,
                      &cbResult);
}
