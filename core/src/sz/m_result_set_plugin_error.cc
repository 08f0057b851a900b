/*
 * Sets the plugin error flag, which VLIBCMResultPluginSuccess reads and VLIBCMResultInit clears.
 */
#include "core/log.h"
#include "core/m_result.h"

namespace {
constexpr char kSource[] = "m_result_set_plugin_error";
}  // namespace

int VLIBCMResultSetPluginError(VEMO_MRESULT* pMResult) {
  VEMO_REQUIRE(pMResult != nullptr, "((void *)0) != pMResult", -1);
  pMResult->fPluginError = 1;
  return 0;
}
