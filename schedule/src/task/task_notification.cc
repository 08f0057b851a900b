/*
 * Sends one plug-in event of module "task_scheduler" about a task change. The constructor
 * initialises the handle for the event and sets RESULT to 0. Each Send overwrites RESULT, sets the
 * ORG_ arguments of the stored task and the NEW_ arguments of the changed task when those pointers
 * are non-null, then runs the plug-ins of the stage, so one object serves both the pre and the
 * post run.
 */
#include "task/task_notification.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vemo::schedule {
namespace {

constexpr char kModule[] = "task_scheduler";

// Formats one integer into a 32-byte buffer; snprintf truncates longer output instead of
// overrunning it.
std::string Number(const char* format, long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The first 31 characters of a text field.
std::string Cut(const char* text, size_t size) {
  // strnlen stops at `size`, so a field without a terminator is still read within its array;
  // longer text keeps its first 31 characters.
  return std::string(text, strnlen(text, size)).substr(0, 31);
}

// Sets the fifteen arguments of `task` with `prefix`, in their order; stops at the first
// failure.
bool SetTaskArgs(VEMO_PLUGIN_HANDLE* handle, const char* prefix, const VEMO_SCHED_TASK& task) {
  const std::pair<const char*, std::string> args[] = {
      {"TASK_ID", Number("%ld", task.ID)},
      {"BACKEND", Number("%ld", task.Backend)},
      {"OWNER", Number("%lu", task.Owner)},
      {"NAME", Cut(task.Name, sizeof task.Name)},
      {"STATE", Number("%ld", task.State)},
      {"TYPE", Number("%ld", task.Type)},
      {"APP", Cut(task.App, sizeof task.App)},
      {"YEAR", Number("%lu", task.StartYear)},
      {"MONTH", Number("%lu", task.StartMonth)},
      {"DAY", Number("%lu", task.StartDay)},
      {"HOUR", Number("%lu", task.RunHour)},
      {"MIN", Number("%lu", task.RunMin)},
      {"REPEAT_HOUR", Number("%lu", task.RepeatHour)},
      {"LAST_WORK_HOUR", Number("%lu", task.LastWorkHour)},
      {"WEEK", Cut(task.Week, sizeof task.Week)},
  };
  for (const auto& [name, value] : args) {
    const std::string key = std::string(prefix) + name;
    if (VEMOPluginSetArg(handle, key.c_str(), value.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// handle_ is declared before prepared_, so it is already zeroed when VEMOPluginInit receives its
// address here.
TaskNotification::TaskNotification(const char* event, const VEMO_SCHED_TASK* stored,
                                   const VEMO_SCHED_TASK* changed)
    : prepared_(VEMOPluginInit(kModule, event, &handle_) == 0 &&
                VEMOPluginSetArgInt(&handle_, "RESULT", 0) == 0),
      stored_(stored),
      changed_(changed) {}

TaskNotification::~TaskNotification() {
  if (prepared_) {
    VEMOPluginExit(&handle_);
  }
}

int TaskNotification::Send(int stage, int result) {
  // The || chain stops at the first failed step and returns -1 before any plug-in runs.
  if (!prepared_ || VEMOPluginSetArgInt(&handle_, "RESULT", result) != 0 ||
      (stored_ != nullptr && !SetTaskArgs(&handle_, "ORG_", *stored_)) ||
      (changed_ != nullptr && !SetTaskArgs(&handle_, "NEW_", *changed_))) {
    return -1;
  }
  return VEMOPluginAction(stage, &handle_);
}

}  // namespace vemo::schedule
