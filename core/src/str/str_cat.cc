/*
 * Appends a string to a growable heap buffer, allocating it on first use and growing it by at
 * least 1024 bytes whenever the text does not fit.
 */
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_cat";
constexpr size_t kStep = 1024;
}  // namespace

int VLIBCStrCat(char** pszBuf, size_t* pcbAlloc, const char* szText) {
  if (pszBuf == nullptr || pcbAlloc == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (szText == nullptr || *szText == '\0') {
    return 0;
  }
  const size_t length = std::strlen(szText);
  // A fresh buffer is zeroed so that it reads as the empty string.
  if (*pszBuf == nullptr || *pcbAlloc == 0) {
    const size_t size = length + 1 > kStep ? length + 1 : kStep;
    *pszBuf = static_cast<char*>(std::calloc(size, 1));
    if (*pszBuf == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      return -1;
    }
    *pcbAlloc = size;
  }
  const size_t used = std::strlen(*pszBuf);
  if (*pcbAlloc - used < length + 1) {
    // Example: 1024 bytes with 1000 used and 30 to append leaves 24 free, below the 31 needed, so
    // the size becomes 2048. On failure the old buffer stays valid.
    const size_t size = *pcbAlloc + (length < kStep - 1 ? kStep : length + 1);
    char* grown = static_cast<char*>(std::realloc(*pszBuf, size));
    if (grown == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      return -1;
    }
    *pszBuf = grown;
    *pcbAlloc = size;
  }
  std::memcpy(*pszBuf + used, szText, length + 1);
  return 0;
}
