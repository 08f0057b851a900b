/*
 * Ensures a heap buffer holds at least cbNeed bytes: it allocates the buffer zeroed when absent,
 * keeps it when big enough, and otherwise grows it to exactly cbNeed, updating *pcbAlloc on each
 * change.
 */
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>

#include "core/log.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "check_and_realloc";
}  // namespace

int VLIBCCheckAndRealloc(void** ppData, size_t* pcbAlloc, size_t cbNeed) {
  // A buffer given with a size of 0 is refused, since its real size is unknown.
  if (ppData == nullptr || pcbAlloc == nullptr || cbNeed == 0 ||
      (*ppData != nullptr && *pcbAlloc == 0)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (*ppData == nullptr) {
    *ppData = std::calloc(cbNeed, 1);
    if (*ppData == nullptr) {
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d NULL == *ppData, NULL == malloc(%zd). errno=%d/%m", kSource,
                __LINE__, static_cast<ssize_t>(cbNeed), errno);
      return -1;
    }
  } else if (*pcbAlloc >= cbNeed) {
    return 0;
  } else {
    // Example: 100 bytes held and 150 needed gives realloc(150) and *pcbAlloc of 150; the 50 added
    // bytes are not zeroed.
    void* grown = std::realloc(*ppData, cbNeed);
    if (grown == nullptr) {
      // On failure the old buffer is freed too, so the caller's data is gone and *ppData is NULL.
      std::free(*ppData);
      *ppData = nullptr;
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      vemo::Log(LOG_ERR, "%s:%d NULL != *ppData, cbNeed=[%zd] > *pcbAlloc=[%zd]. errno=%d/%m",
                kSource, __LINE__, static_cast<ssize_t>(cbNeed), static_cast<ssize_t>(*pcbAlloc),
                errno);
      return -1;
    }
    *ppData = grown;
  }
  *pcbAlloc = cbNeed;
  return 0;
}
