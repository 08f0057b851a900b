#include <sys/wait.h>

#include "core/log.h"
#include "platform/env.h"
#include "updater/precheck.h"

namespace {
constexpr char kSource[] = "updater_lib";
}  // namespace

int UPDTExecute(const char* szCommand) {
  if (szCommand == nullptr) {
    return -1;
  }
  const int status = vemo::platform::Env::Current()->System(szCommand);
  int code = -1;
  if (status != -1) {
    // A command killed by a signal failed too; report it as the shell would (128 + N).
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (code != 0) {
    vemo::Log(LOG_ERR, "%s:%d %s(%d): failed to execute cmd=[%s], ret = %d", kSource, __LINE__,
              __func__, __LINE__, szCommand, code);
    return -1;
  }
  return 0;
}
