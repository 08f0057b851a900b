/*
 * Releases a plug-in handle's script list and argument hash and zeroes the handle, keeping the
 * caller's error code.
 */
#include "plugin_error_keeper.h"
#include "service/plugin.h"

namespace {
constexpr char kSource[] = "plugin_exit";
}  // namespace

int VEMOPluginExit(VEMO_PLUGIN_HANDLE* pHandle) {
  vemo::service::ErrorCodeKeeper keeper(kSource, __LINE__);
  if (pHandle == nullptr) {
    return -1;
  }
  VLIBCSzListFree(pHandle->pScripts);
  VLIBCSzHashFree(pHandle->pArgs);
  *pHandle = {};
  return 0;
}
