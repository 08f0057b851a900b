/*
 * Gives a new power task its default fields. These are an ID of -1, a daily, enabled run at hour 0
 * minute 0 with a start date of all zeros, empty app, action and command, the name "Power", and
 * the power app name.
 */
#include "core/log.h"
#include "schedule/backend.h"
#include "task/task_defaults.h"

namespace {
constexpr char kSource[] = "vemoautopower_get_default";
}  // namespace

int vemoautopower_get_default(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  // Each key and value pair goes to LoadTaskDefaults unchanged, and its result code is returned as
  // is. Create later requires AppArgs to be "poweron" or "poweroff", so the empty action is not
  // enough on its own.
  return vemo::schedule::LoadTaskDefaults(pTask,
                                          {{"id", "-1"},
                                           {"name", "Power"},
                                           {"run hour", "0"},
                                           {"run min", "0"},
                                           {"start year", "0"},
                                           {"start month", "0"},
                                           {"start day", "0"},
                                           {"app", ""},
                                           {"app name", "#schedule:power_on_off#"},
                                           {"action", ""},
                                           {"cmd", ""},
                                           {"state", "enabled"},
                                           {"type", "daily"}},
                                          kSource);
}
