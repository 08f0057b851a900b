/*
 * Returns 1 when the result's plugin error flag is clear and 0 when it is set.
 */
#include "core/log.h"
#include "core/m_result.h"

namespace {
constexpr char kSource[] = "m_result_plugin_success";
}  // namespace

int VLIBCMResultPluginSuccess(const VEMO_MRESULT* pMResult) {
  VEMO_REQUIRE(pMResult != nullptr, "((void *)0) != pMResult", 0);
  return pMResult->fPluginError == 0 ? 1 : 0;
}
