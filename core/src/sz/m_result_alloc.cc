/*
 * Allocates an 80-byte zero-filled result block and records that size in cbAlloc, which
 * VLIBCMResultInit checks before growing it.
 */
#include <cstdlib>

#include "core/error.h"
#include "core/m_result.h"

namespace {
constexpr char kSource[] = "m_result_alloc";
constexpr unsigned int kInitialBytes = 80;
}  // namespace

VEMO_MRESULT* VLIBCMResultAlloc(void) {
  auto* result = static_cast<VEMO_MRESULT*>(std::calloc(1, kInitialBytes));
  if (result == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return nullptr;
  }
  result->cbAlloc = kInitialBytes;
  return result;
}
