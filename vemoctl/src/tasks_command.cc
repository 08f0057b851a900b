// vemoctl tasks: the scheduled tasks of both back-ends, one task's stored keys, and
// running a task now (also as "vemoschedtask --run id=N", the program cron starts).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "schedule/backend.h"
#include "schedule/task.h"
#include "schedule/task_handle.h"

namespace vemo::vemoctl {
namespace {

// A task list freed at scope exit.
struct TaskList {
  PVEMO_SCHED_TASK head = nullptr;
  ~TaskList() { VEMOSchedTaskListFree(&head); }
};

const char* Name(const VEMO_SCHED_ENUM* list, int value) {
  const char* name = VEMOSchedEnumToName(list, value);
  return name != nullptr ? name : "?";
}

const char* BackendName(int number) {
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    if (VEMOSchedBackendGet(i)->number == number) {
      return VEMOSchedBackendGet(i)->name;
    }
  }
  return "?";
}

// The ID of a command-line argument: a decimal number of 0 or more, else -1.
long ParseId(const std::string& text) {
  char* end = nullptr;
  const long id = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && id >= 0 && id <= 0x7FFFFFFF ? id : -1;
}

int List() {
  if (VEMOSchedBackendInit() != 0) {
    return LibraryFailure("VEMOSchedBackendInit");
  }
  TaskList tasks;
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    const VEMO_SCHED_BACKEND* backend = VEMOSchedBackendGet(i);
    if (backend->list != nullptr && backend->list(&tasks.head, nullptr) < 0) {
      return LibraryFailure(std::string("listing the tasks of ") + backend->name);
    }
  }
  if (VEMOSchedTaskListSort(&tasks.head, "id", 1) != 0) {
    return LibraryFailure("VEMOSchedTaskListSort");
  }
  for (const VEMO_SCHED_TASK* task = tasks.head; task != nullptr; task = task->Next) {
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", task->ID, BackendName(task->Backend),
                Name(VEMOSchedStateList, task->State), Name(VEMOSchedTypeList, task->Type),
                task->NextTriggerTime, task->Name);
  }
  return 0;
}

// The stored task `id`, or null after reporting the failure in `status`.
schedule::TaskHandle Load(long id, int* status) {
  // A bare record: the stored task fills it whole, no defaults needed.
  schedule::TaskHandle task(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  if (!task || VEMOSchedTaskGetByID(id, task.get()) != 0) {
    *status = LibraryFailure("VEMOSchedTaskGetByID " + std::to_string(id));
    return schedule::TaskHandle();
  }
  return task;
}

int Show(long id) {
  int status = 0;
  auto task = Load(id, &status);
  if (!task) {
    return status;
  }
  core::SzHash hash(VLIBCSzHashAlloc(4096));
  if (!hash || VEMOSchedInitHashFromTask(hash.ref(), task.get()) != 0) {
    return LibraryFailure("VEMOSchedInitHashFromTask");
  }
  for (int i = 0; parm_table[i].szKey[0] != '\0'; ++i) {
    const char* key = parm_table[i].szKey;
    const char* value = VLIBCSzHashGetValue(hash.get(), key);
    if (parm_table[i].fPersist && value != nullptr) {
      std::printf("%s=%s\n", key, std::string(key) == "cmd" ? task.get()->Cmd : value);
    }
  }
  std::printf("next trigger time=%s\n", task.get()->NextTriggerTime);
  return 0;
}

int Run(long id) {
  int status = 0;
  auto task = Load(id, &status);
  if (!task) {
    return status;
  }
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    const VEMO_SCHED_BACKEND* backend = VEMOSchedBackendGet(i);
    if (backend->number != task.get()->Backend || backend->run == nullptr) {
      continue;
    }
    int run_status = 0;
    char comment[8] = "";
    if (backend->run(task.get(), &run_status, comment, sizeof comment) != 0) {
      return LibraryFailure(std::string("running the task with ") + backend->name);
    }
    std::printf("%d\t%s\n", run_status, comment);
    return run_status == VEMO_SCHED_RUN_OK ? 0 : 1;
  }
  VLIBCErrorSetCode(VLIBC_ERR_NOT_FOUND);
  return LibraryFailure("finding the task's back-end");
}

}  // namespace

int TasksCommand(const Args& args) {
  if (args.size() == 1 && args[0] == "list") {
    return List();
  }
  const long id = args.size() == 2 ? ParseId(args[1]) : -1;
  if (id < 0) {
    return Usage();
  }
  if (args[0] == "show") {
    return Show(id);
  }
  if (args[0] == "run") {
    return Run(id);
  }
  return Usage();
}

int ScheduledTaskProgram(const Args& args) {
  const std::string prefix = "id=";
  if (args.size() != 2 || args[0] != "--run" || args[1].rfind(prefix, 0) != 0) {
    return Usage();
  }
  return TasksCommand({"run", args[1].substr(prefix.size())});
}

}  // namespace vemo::vemoctl
