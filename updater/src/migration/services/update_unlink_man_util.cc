/*
 * Deletes manutil.conf under the appliance path. A file already gone counts as success; any other
 * removal error is logged and gives -1. A closing log line records the result either way.
 */
#include <cerrno>
#include <string>

#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kManUtilConf[] = "/usr/vemo/etc/manutil.conf";
}  // namespace

int UpdateUnlinkManUtil(void) {
  const vemo::platform::Path path = vemo::platform::Path::Appliance(kManUtilConf);
  int result = 0;
  if (vemo::platform::RemoveFile(path) != 0 && errno != ENOENT) {
    vemo::Log(LOG_ERR, "%s:%d Failed to update [%s], errno=%m", kSource, __LINE__, path.c_str());
    result = -1;
  }
  vemo::Log(LOG_ERR, "%s:%d %s, err: %d", kSource, __LINE__, __func__, result);
  return result;
}
