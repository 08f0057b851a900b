/*
 * One formatting pass into a heap buffer. When the text does not fit, the buffer grows to exactly
 * its length plus one, and a return of 1 tells the caller to run again with the same arguments. A
 * return of 0 means the text and its length are in place.
 */
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "str_format_v";
}  // namespace

int VLIBCStrFormatV(char** pszNew, size_t* pcbAlloc, int* pcchLen, const char* format,
                    va_list args) {
  VEMO_REQUIRE(nullptr != pszNew, "((void *)0) != pszNew", -1);
  VEMO_REQUIRE(nullptr != *pszNew, "((void *)0) != *pszNew", -1);
  VEMO_REQUIRE(nullptr != pcbAlloc, "((void *)0) != pcbAlloc", -1);
  VEMO_REQUIRE(0 != *pcbAlloc, "0 != *pcbAlloc", -1);
  VEMO_REQUIRE(nullptr != format, "NULL != format", -1);
  const int length = std::vsnprintf(*pszNew, *pcbAlloc, format, args);
  // On a formatting error or a failed growth, the buffer is freed and *pszNew is set to NULL.
  if (length < 0) {
    std::free(*pszNew);
    *pszNew = nullptr;
    VLIBCErrorSet(VLIBC_ERR_FORMAT, kSource, __LINE__);
    return -1;
  }
  if (static_cast<size_t>(length) >= *pcbAlloc) {
    const size_t size = static_cast<size_t>(length) + 1;
    char* grown = static_cast<char*>(std::realloc(*pszNew, size));
    if (grown == nullptr) {
      std::free(*pszNew);
      *pszNew = nullptr;
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      return -1;
    }
    *pszNew = grown;
    *pcbAlloc = size;
    return 1;
  }
  if (pcchLen != nullptr) {
    *pcchLen = length;
  }
  return 0;
}
