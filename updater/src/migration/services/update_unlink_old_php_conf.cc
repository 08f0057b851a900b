/*
 * Deletes php.ini under the appliance path, treating ENOENT as success and any other removal
 * failure as -1 after a log line. A closing log line records the result on both paths.
 */
#include <cerrno>
#include <string>

#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kPhpIni[] = "/usr/vemo/etc/php.ini";
}  // namespace

int UpdateUnlinkOldPHPConf(void) {
  const vemo::platform::Path path = vemo::platform::Path::Appliance(kPhpIni);
  int result = 0;
  if (vemo::platform::RemoveFile(path) != 0 && errno != ENOENT) {
    vemo::Log(LOG_ERR, "%s:%d Failed to remove /usr/vemo/etc/php.ini, errno=(%m)", kSource,
              __LINE__);
    result = -1;
  }
  vemo::Log(LOG_ERR, "%s:%d %s, err: %d", kSource, __LINE__, __func__, result);
  return result;
}
