/*
 * Overwrites one item's code. Returns -1 unless idx is below the nItems set by VLIBCMResultInit.
 */
#include "core/log.h"
#include "core/m_result.h"

namespace {
constexpr char kSource[] = "m_result_set_core_error";
}  // namespace

int VLIBCMResultSetCoreError(VEMO_MRESULT* pMResult, unsigned int idx, int code) {
  VEMO_REQUIRE(pMResult != nullptr, "((void *)0) != pMResult", -1);
  VEMO_REQUIRE(idx < pMResult->nItems, "idx < pMResult->nItems", -1);
  pMResult->rgCoreError[idx] = code;
  return 0;
}
