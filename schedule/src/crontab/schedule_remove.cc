#include "core/error.h"
#include "core/log.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "schedule_remove";
}  // namespace

int VEMOScheduleRemove(const char* szCommand) {
  if (szCommand == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VEMOCrontabLineUpdate(szCommand, nullptr, 1) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to remove schedule to /etc/crontab", "VEMOScheduleRemove", __LINE__);
    return -1;
  }
  return 0;
}
