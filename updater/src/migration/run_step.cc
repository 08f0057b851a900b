#include "core/log.h"
#include "updater/migration.h"

namespace {
constexpr char kSource[] = "updater";
}  // namespace

int UPDTRunStep(const MigrationStep* pStep, int build, int event) {
  if (pStep == nullptr) {
    return -1;
  }
  if (event != BOOT_EVENT_ALL && event != pStep->event) {
    return 0;
  }
  if (pStep->build == 0) {
    if (pStep->step() < 0) {
      vemo::Log(LOG_ERR, "%s:%d failed to update config for version: %d", kSource, __LINE__, build);
      return -1;
    }
    return 0;
  }
  // The configuration of every build up to the row's own still needs the step.
  if (pStep->build < static_cast<uint32_t>(build)) {
    return 0;
  }
  vemo::Log(LOG_ERR, "%s:%d update config for version: %d", kSource, __LINE__,
            static_cast<int>(pStep->build));
  return pStep->step() < 0 ? -1 : 0;
}
