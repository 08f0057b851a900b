#include "core/error.h"
#include "core/log.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "schedule_remove_no_hup";
}  // namespace

int VEMOScheduleRemoveNoHup(const char* szCommand) {
  if (szCommand == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VEMOCrontabLineUpdate(szCommand, nullptr, 0) != 0) {
    vemo::Log(LOG_ERR, "%s(%d): fail to remove schedule to /etc/crontab", "VEMOScheduleRemoveNoHup", __LINE__);
    return -1;
  }
  return 0;
}
