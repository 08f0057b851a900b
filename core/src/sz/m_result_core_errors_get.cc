/*
 * Returns a result's array of per-item codes, or NULL when the result holds no items.
 */
#include "core/log.h"
#include "core/m_result.h"

namespace {
constexpr char kSource[] = "m_result_core_errors_get";
}  // namespace

int* VLIBCMResultCoreErrorsGet(VEMO_MRESULT* pMResult) {
  VEMO_REQUIRE(pMResult != nullptr, "((void *)0) != pMResult", nullptr);
  return pMResult->nItems == 0 ? nullptr : pMResult->rgCoreError;
}
