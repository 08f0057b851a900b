/*
 * Converts an integer to its decimal text and passes it to VEMOPluginSetArg, with an
 * ErrorCodeKeeper held for the duration of the call.
 */
#include <string>

#include "plugin_error_keeper.h"
#include "service/plugin.h"

namespace {
constexpr char kSource[] = "plugin_set_arg_int";
}  // namespace

int VEMOPluginSetArgInt(VEMO_PLUGIN_HANDLE* pHandle, const char* szName, int value) {
  vemo::service::ErrorCodeKeeper keeper(kSource, __LINE__);
  return VEMOPluginSetArg(pHandle, szName, std::to_string(value).c_str());
}
