/*
 * Fills the caller's record with the default values of a new daily task through LoadTaskDefaults.
 * The task is enabled and set to run at 00:00, with empty app, action and command fields. Its name
 * is built from the next free ID. The function returns -1 if that ID cannot be found, otherwise
 * what LoadTaskDefaults returns.
 */
#include <cstdio>

#include "core/log.h"
#include "schedule/backend.h"
#include "task/task_defaults.h"

namespace {
constexpr char kSource[] = "vemoschedule_get_default";
}  // namespace

int vemoschedule_get_default(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  long next = 0;
  // The next ID is used only for the name; the record's "id" default stays "-1".
  if (vemoschedule_next_id_get(&next) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Get next id failed. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return -1;
  }
  char name[64];
  // For example, a next ID of 3 gives the name "Task 3".
  std::snprintf(name, sizeof name, "Task %ld", next);
  // The defaults are given as key and text pairs, in the same form as a store section's entries,
  // and kSource tags any logging.
  return vemo::schedule::LoadTaskDefaults(pTask,
                                          {{"id", "-1"},
                                           {"name", name},
                                           {"run hour", "0"},
                                           {"run min", "0"},
                                           {"start year", "0"},
                                           {"start month", "0"},
                                           {"start day", "0"},
                                           {"app", ""},
                                           {"app name", ""},
                                           {"action", ""},
                                           {"cmd", ""},
                                           {"state", "enabled"},
                                           {"type", "daily"}},
                                          kSource);
}
