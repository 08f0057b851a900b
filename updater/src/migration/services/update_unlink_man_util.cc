#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/env.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kManUtilConf[] = "/usr/vemo/etc/manutil.conf";
}  // namespace

int UpdateUnlinkManUtil(void) {
  const std::string path = vemo::platform::Env::Current()->Resolve(kManUtilConf);
  int result = 0;
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    vemo::Log(LOG_ERR, "%s:%d Failed to update [%s], errno=%m", kSource, __LINE__, path.c_str());
    result = -1;
  }
  vemo::Log(LOG_ERR, "%s:%d %s, err: %d", kSource, __LINE__, __func__, result);
  return result;
}
