/*
 * Prepares a result for nItems items, sets every item's code to `code` and clears the plugin error
 * flag. When cbAlloc is below the bytes needed, the block is first grown through
 * VLIBCCheckAndRealloc, so the returned pointer may differ from the one passed in.
 */
#include <climits>
#include <cstddef>
#include <cstdlib>

#include "core/log.h"
#include "core/m_result.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "m_result_init";
}  // namespace

// The item codes start within 16 bytes, so count x 4 + 16 bytes always hold them.
static_assert(offsetof(VEMO_MRESULT, rgCoreError) <= 16);

VEMO_MRESULT* VLIBCMResultInit(VEMO_MRESULT* pMResult, unsigned int nItems, int code) {
  VEMO_REQUIRE(pMResult != nullptr, "((void *)0) != pMResult", nullptr);
  const size_t needed = static_cast<size_t>(nItems) * sizeof(int) + 16;
  if (pMResult->cbAlloc < needed) {
    // Rounds down to a multiple of 8 and adds 8, so the result always exceeds `needed`. For
    // example, 20 items need 96 bytes and get 104.
    const size_t grown = needed / 8 * 8 + 8;
    if (grown > UINT_MAX) {
      // On this path the caller's block is freed, so the pointer passed in must not be used again.
      std::free(pMResult);
      VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
      return nullptr;
    }
    size_t allocated = pMResult->cbAlloc;
    if (VLIBCCheckAndRealloc(&pMResult, &allocated, grown) != 0) {
      return nullptr;
    }
    pMResult->cbAlloc = static_cast<unsigned int>(allocated);
  }
  pMResult->fPluginError = 0;
  pMResult->nItems = nItems;
  for (unsigned int i = 0; i < nItems; ++i) {
    pMResult->rgCoreError[i] = code;
  }
  return pMResult;
}
