// vemoctl tasks: the scheduled tasks of both back-ends, one task's stored keys, and
// running a task now (also as "vemoschedtask --run id=N", the program cron starts).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "core/container_handle.h"
#include "core/error.h"
#include "core/file_status.h"
#include "core/section_reader.h"
#include "json_text.h"
#include "platform/env.h"
#include "platform/files.h"
#include "schedule/backend.h"
#include "schedule/power.h"
#include "schedule/task.h"
#include "schedule/task_handle.h"

namespace vemo::vemoctl {
namespace {

// A task list freed at scope exit.
struct TaskList {
  // Owns the list from head on. Copying is deleted so the destructor frees each list once.
  PVEMO_SCHED_TASK head = nullptr;
  TaskList() = default;
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;
  ~TaskList() { VEMOSchedTaskListFree(&head); }
};

// Gives "?" for a value the enum list has no name for, so printf never receives a null string.
const char* Name(const VEMO_SCHED_ENUM* list, int value) {
  const char* name = VEMOSchedEnumToName(list, value);
  return name != nullptr ? name : "?";
}

// Searches the back-end registry linearly by number and returns "?" when no back-end has that
// number.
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
  // The whole text must be digits in range: "12" gives 12, while "12a" (end not at '\0'), "" and
  // "-3" give -1. The cap keeps the ID within int, and an overflowing strtol result lands above
  // the cap and gives -1 too.
  return !text.empty() && *end == '\0' && id >= 0 && id <= 0x7FFFFFFF ? id : -1;
}

// The file a back-end keeps its tasks in.
const char* BackendFile(int number) {
  // Only the autopower back-end keeps its own file; every other number maps to the shared task
  // store.
  return number == VEMO_SCHED_BACKEND_AUTOPOWER ? VEMO_POWER_SCHED_CONF : VEMO_SCHED_CONF_TMP;
}

std::string Shown(const char* path) {
  return platform::Path::Appliance(path).str();
}

// The records of the task store, by name (the task's ID); empty when it has none.
std::vector<core::Section> StoreRecords() {
  std::vector<core::Section> sections;
  // A missing store yields no records rather than a read failure.
  if (VLIBCFileExist(VEMO_SCHED_CONF_TMP) == 1) {
    core::ReadSections(VEMO_SCHED_CONF_TMP, &sections);
  }
  return sections;
}

// What is wrong with the task store that the listing of its back-end does not say: a
// store that is no file, holds no records, or records that were left out (`listed`
// holds the IDs listed). Returns the problems reported on stderr.
int ReportStoreDamage(const std::set<long>& listed) {
  const std::string store = Shown(VEMO_SCHED_CONF_TMP);
  struct stat st;
  // A store that cannot be stat'ed counts as one that does not exist yet, which is no damage.
  if (platform::StatFile(platform::Path::Appliance(VEMO_SCHED_CONF_TMP), &st) != 0) {
    return 0;  // no tasks yet
  }
  if (!S_ISREG(st.st_mode)) {
    return Failure("the task store " + store + " is not a file" +
                   (S_ISDIR(st.st_mode) ? " but a directory" : "") +
                   ": no ordinary task can be read");
  }
  const std::vector<core::Section> records = StoreRecords();
  // An empty store is fine; only a non-empty file without a single section counts as damaged.
  if (records.empty() && st.st_size > 0) {
    return Failure("the task store " + store +
                   " is damaged: it holds no task record ([ID] and key=value lines)");
  }
  std::string damaged;
  for (const core::Section& record : records) {
    // Each record name is parsed as an ID and looked up among the listed IDs. With records "4" and
    // "x" and listed {4}, "x" parses to -1 and is reported.
    if (listed.count(ParseId(record.name)) == 0) {
      damaged += (damaged.empty() ? "" : ", ") + record.name;
    }
  }
  if (!damaged.empty()) {
    return Failure("the task store " + store + " has damaged records, not listed: " + damaged);
  }
  return 0;
}

std::string TaskJson(const VEMO_SCHED_TASK& task) {
  return JsonObject()
      .Add("id", static_cast<long long>(task.ID))
      .Add("backend", BackendName(task.Backend))
      .Add("state", Name(VEMOSchedStateList, task.State))
      .Add("type", Name(VEMOSchedTypeList, task.Type))
      .Add("next_trigger_time", task.NextTriggerTime)
      .Add("name", task.Name)
      .Text();
}

// Back-ends must be set up before any of them is asked for its list.
int List(bool json) {
  if (VEMOSchedBackendInit() != 0) {
    return LibraryFailure("the scheduler's back-ends cannot be set up");
  }
  TaskList tasks;
  int status = 0;
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    const VEMO_SCHED_BACKEND* backend = VEMOSchedBackendGet(i);
    // A back-end that cannot be read hides none of the others' tasks.
    TaskList own;
    // A back-end without a list function adds nothing and reports nothing.
    if (backend->list != nullptr && backend->list(&own.head, nullptr) < 0) {
      status = LibraryFailure(std::string("the tasks of ") + backend->name + " in " +
                              Shown(BackendFile(backend->number)) + " cannot be read");
      // The failure is kept in status while the loop goes on. `own` is destroyed at the end of the
      // iteration, which frees whatever the failed call left there.
      continue;
    }
    // Each node moves to the head of the combined list, which reverses the back-end's order. The
    // sort below decides the final order, and `own` ends empty, so its destructor frees nothing.
    while (own.head != nullptr) {
      PVEMO_SCHED_TASK task = own.head;
      own.head = task->Next;
      task->Next = tasks.head;
      tasks.head = task;
    }
  }
  if (VEMOSchedTaskListSort(&tasks.head, "id", 1) != 0) {
    return LibraryFailure("the tasks cannot be sorted");
  }
  std::set<long> listed;
  std::vector<std::string> objects;
  for (const VEMO_SCHED_TASK* task = tasks.head; task != nullptr; task = task->Next) {
    // Only schedule back-end tasks are matched against the task store's records by the damage
    // check.
    if (task->Backend == VEMO_SCHED_BACKEND_SCHEDULE) {
      listed.insert(task->ID);
    }
    if (json) {
      objects.push_back(TaskJson(*task));
    } else {
      std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", task->ID, BackendName(task->Backend),
                  Name(VEMOSchedStateList, task->State), Name(VEMOSchedTypeList, task->Type),
                  task->NextTriggerTime, task->Name);
    }
  }
  if (json) {
    std::printf("%s\n", JsonArray(objects).c_str());
  }
  // The check runs after the listing is printed, so tasks are shown even from a damaged store. A
  // damage status replaces an earlier read failure.
  if (const int damage = ReportStoreDamage(listed); damage != 0) {
    status = damage;
  }
  return status;
}

// The stored task `id`, or null after reporting the failure in `status`.
schedule::TaskHandle Load(long id, int* status) {
  // A bare record: the stored task fills it whole, no defaults needed.
  schedule::TaskHandle task(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  // A failed allocation also lands here. Finding a raw record named by the ID tells "present but
  // unloadable" apart from a task that is absent or unreadable.
  if (!task || VEMOSchedTaskGetByID(id, task.get()) != 0) {
    const std::string number = std::to_string(id);
    for (const core::Section& record : StoreRecords()) {
      if (record.name == number) {
        *status = LibraryFailure(
            "the task with ID " + number + " in " + Shown(VEMO_SCHED_CONF_TMP) + " is damaged",
            "its record lacks keys a task needs");
        return schedule::TaskHandle();
      }
    }
    *status = VLIBCErrorCode() == VLIBC_ERR_NOT_FOUND
                  ? LibraryFailure("no task with ID " + number, "neither back-end has it")
                  : LibraryFailure("the task with ID " + number + " cannot be read");
    return schedule::TaskHandle();
  }
  return task;
}

int Show(long id, bool json) {
  int status = 0;
  auto task = Load(id, &status);
  if (!task) {
    return status;
  }
  core::SzHash hash(VLIBCSzHashAlloc(4096));
  // The hash gives the task's stored keys by name, and both its allocation and its filling must
  // succeed.
  if (!hash || VEMOSchedInitHashFromTask(hash.ref(), task.get()) != 0) {
    return LibraryFailure("the task with ID " + std::to_string(id) + " cannot be shown");
  }
  JsonObject object;
  // parm_table ends at an entry with an empty key. Only persisted keys that have a value in the
  // hash are shown, in table order.
  for (int i = 0; parm_table[i].szKey[0] != '\0'; ++i) {
    const char* key = parm_table[i].szKey;
    const char* value = VLIBCSzHashGetValue(hash.get(), key);
    if (parm_table[i].fPersist && value != nullptr) {
      // For "cmd", the task's Cmd field is printed in place of the hash's value.
      value = std::string(key) == "cmd" ? task.get()->Cmd : value;
      if (json) {
        object.Add(key, value);
      } else {
        std::printf("%s=%s\n", key, value);
      }
    }
  }
  if (json) {
    // The JSON key keeps the spaces used by the text form.
    std::printf("%s\n",
                object.Add("next trigger time", task.get()->NextTriggerTime).Text().c_str());
  } else {
    std::printf("next trigger time=%s\n", task.get()->NextTriggerTime);
  }
  return 0;
}

int Run(long id) {
  int status = 0;
  auto task = Load(id, &status);
  if (!task) {
    return status;
  }
  // Runs the task with the first back-end whose number matches and that has a run function, then
  // returns. Back-ends without a run function are passed over.
  for (int i = 0; i < VEMOSchedBackendCount(); ++i) {
    const VEMO_SCHED_BACKEND* backend = VEMOSchedBackendGet(i);
    if (backend->number != task.get()->Backend || backend->run == nullptr) {
      continue;
    }
    int run_status = 0;
    char comment[8] = "";
    if (backend->run(task.get(), &run_status, comment, sizeof comment) != 0) {
      return LibraryFailure("the task with ID " + std::to_string(id) + " cannot be run by " +
                            backend->name);
    }
    std::printf("%d\t%s\n", run_status, comment);
    // The run's status and comment are printed either way. The exit is 0 only for
    // VEMO_SCHED_RUN_OK and 1 otherwise.
    return run_status == VEMO_SCHED_RUN_OK ? 0 : 1;
  }
  // The not-found code is set so LibraryFailure reports it like a missing task.
  VLIBCErrorSetCode(VLIBC_ERR_NOT_FOUND);
  return LibraryFailure("the task with ID " + std::to_string(id) + " has no back-end to run it");
}

// The ID operand of `invocation`, or -1 after the usage error in `status`.
long IdOperand(const Invocation& invocation, const char* command, int* status) {
  // Uses only the first operand. On -1 the usage error is in `status`, which callers return in
  // place of running.
  const long id = ParseId(invocation.operands[0]);
  if (id < 0) {
    *status = UsageError(std::string(command) + ": the ID " + invocation.operands[0] +
                             " is not a task ID (a number of 0 or more)",
                         command);
  }
  return id;
}

}  // namespace

int TasksListCommand(const Invocation& invocation) {
  return List(invocation.Has("--json"));
}

int TasksShowCommand(const Invocation& invocation) {
  int status = 0;
  const long id = IdOperand(invocation, "tasks show", &status);
  return id < 0 ? status : Show(id, invocation.Has("--json"));
}

int TasksRunCommand(const Invocation& invocation) {
  int status = 0;
  const long id = IdOperand(invocation, "tasks run", &status);
  return id < 0 ? status : Run(id);
}

int ScheduledTaskProgram(const Args& args) {
  const std::string prefix = "id=";
  // Needs exactly "--run" and an argument starting with "id="; rfind(prefix, 0) == 0 is a
  // starts-with test.
  if (args.size() != 2 || args[0] != "--run" || args[1].rfind(prefix, 0) != 0) {
    std::fputs("vemoschedtask: usage: vemoschedtask --run id=N\n", stderr);
    return kExitUsage;
  }
  if (!platform::RootUsable(kScheduledTaskProgram)) {
    return kExitUsage;
  }
  Invocation invocation;
  // The text after "id=" goes through the same ID check as "tasks run": "id=7" gives operand "7",
  // while "id=" gives "" and a usage error.
  invocation.operands.push_back(args[1].substr(prefix.size()));
  return TasksRunCommand(invocation);
}

}  // namespace vemo::vemoctl
