/*
 * Sets a named argument of an initialized plug-in handle; its scripts later get each argument as
 * an environment variable.
 */
#include "plugin_error_keeper.h"
#include "service/plugin.h"

namespace {
constexpr char kSource[] = "plugin_set_arg";
}  // namespace

int VEMOPluginSetArg(VEMO_PLUGIN_HANDLE* pHandle, const char* szName, const char* szValue) {
  vemo::service::ErrorCodeKeeper keeper(kSource, __LINE__);
  // Refuses uninitialized handles and empty names.
  if (pHandle == nullptr || !pHandle->fInit || szName == nullptr || szName[0] == '\0' ||
      szValue == nullptr) {
    return -1;
  }
  return VLIBCSzHashSetValue(&pHandle->pArgs, szName, szValue) < 0 ? -1 : 0;
}
