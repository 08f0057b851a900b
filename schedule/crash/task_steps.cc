// A program that changes the scheduled tasks of the appliance it runs in (VEMO_SYSROOT)
// the way a user of the web interface would, for power-cut tests. Every step is done
// only when its result is not there yet, so a run cut short and run again ends with the
// tasks an uninterrupted run leaves.
//
//   task_steps setup   an ordinary task "old backup" and a power-off entry at 23:05
//   task_steps run     creates "nightly report" (daily 02:30) and "weekly cleanup",
//                      moves "nightly report" to 03:15, removes "old backup", adds a
//                      power-on entry at 07:00 and moves the power-off entry to 22:05
//
// Exit status: 0 done, 1 a step failed, 2 a usage mistake.
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "schedule/backend.h"
#include "schedule/task.h"

namespace {

struct FreeTask {
  void operator()(VEMO_SCHED_TASK* task) const { VEMOSchedTaskFree(task); }
};
using Task = std::unique_ptr<VEMO_SCHED_TASK, FreeTask>;

// The back-end record of `number`.
const VEMO_SCHED_BACKEND* Backend(int number) {
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    if (VEMOSchedBackendGet(i)->number == number) {
      return VEMOSchedBackendGet(i);
    }
  }
  return nullptr;
}

// The ID of the first task of back-end `number` that `matches`, 0 when there is none,
// -1 when the tasks cannot be listed.
int FindTask(int number, const std::function<bool(const VEMO_SCHED_TASK&)>& matches) {
  PVEMO_SCHED_TASK list = nullptr;
  if (Backend(number)->list(&list, nullptr) < 0) {
    return -1;
  }
  int id = 0;
  for (PVEMO_SCHED_TASK task = list; task != nullptr && id == 0; task = task->Next) {
    id = matches(*task) ? task->ID : 0;
  }
  VEMOSchedTaskListFree(&list);
  return id;
}

int FindNamed(const char* name) {
  return FindTask(VEMO_SCHED_BACKEND_SCHEDULE, [name](const VEMO_SCHED_TASK& task) {
    return std::strcmp(task.Name, name) == 0;
  });
}

int FindPower(const char* args, unsigned hour) {
  return FindTask(VEMO_SCHED_BACKEND_AUTOPOWER, [args, hour](const VEMO_SCHED_TASK& task) {
    return std::strcmp(task.AppArgs, args) == 0 && task.RunHour == hour;
  });
}

// Creates an ordinary task named `name` running `command` at `hour`:`minute` on the
// days of `week` (all days when null) unless it is there.
bool EnsureTask(const char* name, const char* command, unsigned hour, unsigned minute,
                const char* week) {
  const int id = FindNamed(name);
  if (id != 0) {
    return id > 0;
  }
  Task task(VEMOSchedTaskAlloc());
  if (!task) {
    return false;
  }
  VEMOSchedTaskSetName(task.get(), name);
  VEMOSchedTaskSetCmd(task.get(), command);
  VEMOSchedTaskSetRunHour(task.get(), hour);
  VEMOSchedTaskSetRunMin(task.get(), minute);
  if (week != nullptr) {
    VEMOSchedTaskSetTypeWeekly(task.get());
    VEMOSchedTaskSetWeek(task.get(), week);
  }
  return VEMOSchedTaskCreate(task.get()) == 0;
}

// Adds a power entry ("poweron" or "poweroff") at `hour`:`minute` on `week` unless one
// is there at that hour.
bool EnsurePower(const char* args, unsigned hour, unsigned minute, const char* week) {
  const int id = FindPower(args, hour);
  if (id != 0) {
    return id > 0;
  }
  Task task(VEMOSchedTaskAlloc());
  if (!task) {
    return false;
  }
  task->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  if (VEMOSchedTaskLoad(-1, task.get()) != 0) {
    return false;
  }
  VEMOSchedTaskSetAppArgs(task.get(), args);
  VEMOSchedTaskSetWeek(task.get(), week);
  VEMOSchedTaskSetRunHour(task.get(), hour);
  VEMOSchedTaskSetRunMin(task.get(), minute);
  return VEMOSchedTaskCreate(task.get()) == 0;
}

// Sets the time of the task `id` of back-end `number` (0: nothing to do).
bool MoveTask(int number, int id, unsigned hour, unsigned minute) {
  if (id <= 0) {
    return id == 0;
  }
  Task task(VEMOSchedTaskAlloc());
  if (!task) {
    return false;
  }
  task->Backend = number;
  if (VEMOSchedTaskLoad(id, task.get()) != 0) {
    return false;
  }
  VEMOSchedTaskSetRunHour(task.get(), hour);
  VEMOSchedTaskSetRunMin(task.get(), minute);
  return VEMOSchedTaskEdit(task.get()) == 0;
}

bool Setup() {
  return EnsureTask("old backup", "/usr/vemo/bin/backup_run --task 1", 1, 0, nullptr) &&
         EnsurePower("poweroff", 23, 5, "0100010");
}

bool Run() {
  if (!EnsureTask("nightly report", "/usr/bin/report --all", 2, 30, nullptr) ||
      !EnsureTask("weekly cleanup", "/bin/rm -rf /volume1/tmp/old", 4, 0, "0100100")) {
    return false;
  }
  const int nightly = FindNamed("nightly report");
  Task task(VEMOSchedTaskAlloc());
  if (!task || nightly < 0) {
    return false;
  }
  task->Backend = VEMO_SCHED_BACKEND_SCHEDULE;
  if (VEMOSchedTaskLoad(nightly, task.get()) != 0) {
    return false;
  }
  if (task->RunHour != 3 && !MoveTask(VEMO_SCHED_BACKEND_SCHEDULE, nightly, 3, 15)) {
    return false;
  }
  const int old = FindNamed("old backup");
  if (old < 0 || (old > 0 && Backend(VEMO_SCHED_BACKEND_SCHEDULE)->remove(old) != 1)) {
    return false;
  }
  return EnsurePower("poweron", 7, 0, "0111110") &&
         MoveTask(VEMO_SCHED_BACKEND_AUTOPOWER, FindPower("poweroff", 23), 22, 5);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc == 2 ? argv[1] : "";
  if (verb != "setup" && verb != "run") {
    std::fprintf(stderr, "usage: task_steps setup|run\n");
    return 2;
  }
  if (VEMOSchedBackendInit() != 0) {
    std::fprintf(stderr, "task_steps: the back-ends cannot be initialised\n");
    return 1;
  }
  if (!(verb == "setup" ? Setup() : Run())) {
    std::fprintf(stderr, "task_steps %s: a step failed\n", verb.c_str());
    return 1;
  }
  return 0;
}
