#include <cstdio>
#include <cstring>
#include <string>

#include "core/file_lines.h"
#include "core/log.h"
#include "migration/tasks/task_steps.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"

namespace {
constexpr char kSource[] = "updater_lib";
constexpr char kPowerOff[] = "/sbin/poweroff";
// What precedes the command in a line the scheduler writes.
constexpr char kUserField[] = "\troot\t";

// Turns the first power-off line into the feasibility check's line, in its place and in
// one rewrite of the crontab, so that a boot cut at any moment leaves the line either
// old or new, and never both. The line is first written again as the scheduler writes
// it (its weekdays and times unchanged), then its command is swapped. false after a
// failure, the line old (or rewritten, but still the power-off line).
bool MoveFirstLine(const VEMOSCHEDULE& entry) {
  if (VEMOScheduleSetNoHup(&entry, 0) != 0) {
    return false;
  }
  char line[VEMO_SCHEDULE_COMMAND_SIZE + 128] = {};
  if (VLIBCFileGetLine(VEMO_CRONTAB, kPowerOff, line, sizeof line, 0) <= 0) {
    return false;
  }
  const char* user = std::strstr(line, kUserField);
  if (user == nullptr) {
    return false;
  }
  const std::string check =
      std::string(line, static_cast<size_t>(user - line) + sizeof kUserField - 1) +
      VEMO_POWEROFF_CHECK;
  return VEMOCrontabLineUpdate(kPowerOff, check.c_str(), 0) == 0;
}
}  // namespace

int UpdatePowerOffTask(void) {
  for (;;) {
    VEMOSCHEDULE entry = {};
    const int found = VEMOScheduleGet(kPowerOff, &entry);
    if (found < 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to get poweroff task", kSource, __LINE__);
      return -1;
    }
    if (found == 0) {
      return 0;
    }
    if (!MoveFirstLine(entry)) {
      vemo::Log(LOG_ERR, "%s:%d Failed to move poweroff task " VEMO_ERROR_FORMAT, kSource, __LINE__,
                VEMO_ERROR_ARGS);
      return -1;
    }
  }
}
