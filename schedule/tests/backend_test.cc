// The back-end registry, the dispatching operations, the `vemoautopower` back-end and the
// plug-in notifications.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/backend_registry.h"
#include "core/error.h"
#include "schedule/backend.h"
#include "schedule/crontab.h"
#include "schedule_fixture.h"
#include "test_root.h"

namespace {

using vemo::schedule::testing::ScheduleTest;
using vemo::schedule::testing::Task;
using vemo::schedule::testing::TaskList;
using vemo::testing::MemoryHex32;

// A zero-filled task from calloc, handed to Task, so each field starts at 0 before a test sets the
// ones it needs.
Task EmptyTask() {
  return Task(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
}

class BackendTest : public ScheduleTest {
 protected:
  // The power schedule: power-on enabled at 07:30 every day, power-off disabled on Monday
  // and Friday at 23:05.
  void WritePowerSchedule() {
    // 127 sets all seven day bits (every day); 34 is 2 + 32, the Monday and Friday bits, which
    // reappear below as week string "0100010" and crontab days "1,5".
    const VEMOPowerEntry on = {1, 127, 7, 30};
    const VEMOPowerEntry off = {0, 34, 23, 5};
    ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_ON, 1, &on), 1);
    ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_OFF, 1, &off), 2);
  }
};

TEST_F(BackendTest, PowerEntriesAsTasks) {
  WritePowerSchedule();
  Task ordinary = NewTask("true");
  ASSERT_EQ(VEMOSchedTaskSave(ordinary.get()), 0);
  TaskList list;
  // Both list_get calls append to the same list, each returning how many it added: two power
  // tasks, then one ordinary task.
  ASSERT_EQ(vemoautopower_list_get(list.ref(), nullptr), 2);
  ASSERT_EQ(vemoschedule_list_get(list.ref(), nullptr), 1);
  const auto items = list.items();
  ASSERT_EQ(items.size(), 3u);
  // The power-off entry is listed before the power-on entry.
  const VEMO_SCHED_TASK& off = *items[0];
  const VEMO_SCHED_TASK& on = *items[1];
  EXPECT_EQ(on.ID, 71270730);
  EXPECT_STREQ(on.Name, "PowerOn task 0");
  EXPECT_EQ(on.Type, VEMO_SCHED_TYPE_DAILY);
  EXPECT_STREQ(on.AppArgs, "poweron");
  EXPECT_STREQ(on.Action, "#schedule:power_on#");
  EXPECT_EQ(on.CanRunFromUI, 0);
  EXPECT_EQ(on.Backend, VEMO_SCHED_BACKEND_AUTOPOWER);
  EXPECT_STREQ(on.NextTriggerTime, "2013-05-16 07:30");
  EXPECT_EQ(off.ID, 80342305);
  EXPECT_STREQ(off.Name, "PowerOff task 0");
  EXPECT_EQ(off.Type, VEMO_SCHED_TYPE_WEEKLY);
  EXPECT_STREQ(off.Week, "0100010");
  EXPECT_EQ(off.State, VEMO_SCHED_TASK_DISABLED);
  EXPECT_STREQ(off.NextTriggerTime, "2013-05-17 23:05");
  EXPECT_EQ(items[2]->Backend, VEMO_SCHED_BACKEND_SCHEDULE);

  // Reading by ID asks the ordinary store first, then the power back-end.
  Task read = EmptyTask();
  ASSERT_EQ(VEMOSchedTaskGetByID(71270730, read.get()), 0);
  // Reading by ID names the task "Poweron 0", not the "PowerOn task 0" of the listing.
  EXPECT_STREQ(read->Name, "Poweron 0");
  EXPECT_EQ(read->Backend, VEMO_SCHED_BACKEND_AUTOPOWER);
  ASSERT_EQ(VEMOSchedTaskLoad(80342305, read.get()), 0);
  EXPECT_STREQ(read->Name, "Poweroff 0");
  // The code is cleared first so the check sees only what this failed lookup set.
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VEMOSchedTaskGetByID(71270731, read.get()), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_NE(root_.Syslog().find("No get_by_id backend is found for task [71270731]"),
            std::string::npos);
  // ID -2 is refused as a bad parameter rather than reported as not found.
  EXPECT_EQ(VEMOSchedTaskLoad(-2, read.get()), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(BackendTest, WithoutAPowerScheduleOnlyOrdinaryTasksAreListed) {
  Task ordinary = NewTask("true");
  ASSERT_EQ(VEMOSchedTaskSave(ordinary.get()), 0);
  TaskList list;
  EXPECT_EQ(vemoautopower_list_get(list.ref(), nullptr), 0);
  Task read = EmptyTask();
  // With no schedule file the power back-end returns 0 for this ID, while the dispatching read
  // returns -1.
  EXPECT_EQ(vemoautopower_get_by_id(71270730, read.get()), 0);
  EXPECT_EQ(VEMOSchedTaskGetByID(71270730, read.get()), -1);
  // A schedule file without its power-off section fails the listing.
  root_.Write(VEMO_POWER_SCHED_CONF, "[Power On schedule]\n25102110\n");
  EXPECT_EQ(vemoautopower_list_get(list.ref(), nullptr), -1);
}

TEST_F(BackendTest, PowerTasksCreateEditRemoveAndSync) {
  // A foreign crontab line that every later write must keep in place.
  root_.Write("/etc/crontab", "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n");
  Task task = EmptyTask();
  task->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  ASSERT_EQ(VEMOSchedTaskGetDefault(task.get()), 0);
  EXPECT_STREQ(task->Name, "Power");
  EXPECT_STREQ(task->AppName, "#schedule:power_on_off#");
  VEMOSchedTaskSetAppArgs(task.get(), "power");
  // "power" is refused and logged, while "poweroff" and "poweron" are accepted below.
  EXPECT_EQ(VEMOSchedTaskSave(task.get()), -1);
  EXPECT_NE(root_.Syslog().find("Invalid app args for power [power]"), std::string::npos);

  VEMOSchedTaskSetAppArgs(task.get(), "poweroff");
  // An empty name is replaced on save by "Power task".
  VEMOSchedTaskSetName(task.get(), "");
  VEMOSchedTaskSetWeek(task.get(), "0100010");
  VEMOSchedTaskSetRunHour(task.get(), 23);
  VEMOSchedTaskSetRunMin(task.get(), 5);
  // ID -1 makes the save a creation, which assigns the ID checked next.
  VEMOSchedTaskSetID(task.get(), -1);
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  EXPECT_EQ(task->ID, 90342305);
  EXPECT_STREQ(task->Name, "Power task");
  EXPECT_EQ(root_.Read(VEMO_POWER_SCHED_CONF),
            "[Power On schedule]\n[Power Off schedule]\n" + std::to_string(0x1221705) + "\n");
  EXPECT_EQ(root_.Read("/etc/crontab"),
            "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n"
            "5\t23\t*\t*\t1,5\troot\t/usr/vemo/bin/vemo_poweroff_feasible_check\n");
  // Creating the same values again replaces the entry.
  task->ID = -1;
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  EXPECT_EQ(root_.Read(VEMO_POWER_SCHED_CONF),
            "[Power On schedule]\n[Power Off schedule]\n" + std::to_string(0x1221705) + "\n");

  // An edit keeps the ID it was stored under; the entry and the crontab line change.
  VEMOSchedTaskSetRunHour(task.get(), 22);
  // The crontab line moves from hour 23 to 22 with the entry, and the foreign line stays first.
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  EXPECT_EQ(task->ID, 90342305);
  EXPECT_EQ(root_.Read("/etc/crontab"),
            "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n"
            "5\t22\t*\t*\t1,5\troot\t/usr/vemo/bin/vemo_poweroff_feasible_check\n");
  EXPECT_EQ(vemoautopower_remove(90342305), 0);  // the entry's ID is now 90342205
  // Removing the old ID returns 0 and changes nothing; the entry's new ID returns 1 and also drops
  // its crontab line.
  EXPECT_EQ(vemoautopower_remove(90342205), 1);
  EXPECT_EQ(root_.Read("/etc/crontab"), "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n");

  // A power-on task programs the driver.
  Task on = EmptyTask();
  on->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  // Loading ID -1 with Backend preset succeeds and gives a task that the create call accepts.
  ASSERT_EQ(VEMOSchedTaskLoad(-1, on.get()), 0);
  VEMOSchedTaskSetAppArgs(on.get(), "poweron");
  VEMOSchedTaskSetRunHour(on.get(), 7);
  ASSERT_EQ(VEMOSchedTaskCreate(on.get()), 0);
  EXPECT_EQ(on->ID, 71270700);
  // The driver write lands in /dev/vemobios under the test root; the test looks for the record
  // holding the two MemoryHex32 words.
  EXPECT_NE(
      root_.Read("/dev/vemobios").find("0xc1344b13 " + MemoryHex32(1) + MemoryHex32(1) + "000"),
      std::string::npos);
}

TEST_F(BackendTest, AFullPowerScheduleRefusesAnotherEntry) {
  std::vector<VEMOPowerEntry> entries;
  // Entry i runs at i / 60 hours and i % 60 minutes, so no two entries match: entry 61 runs at
  // 1:01.
  for (int i = 0; i < VEMO_POWER_ENTRY_MAX; ++i) {
    entries.push_back({0, 1, static_cast<uint8_t>(i / 60), static_cast<uint8_t>(i % 60)});
  }
  // Filling every slot returns 100, the count the log line below reports.
  ASSERT_EQ(VEMOAutoPowerConfSet(VEMO_POWER_ON, VEMO_POWER_ENTRY_MAX, entries.data()), 100);
  const std::string before = root_.Read(VEMO_POWER_SCHED_CONF);
  Task task = EmptyTask();
  task->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  ASSERT_EQ(VEMOSchedTaskLoad(-1, task.get()), 0);
  VEMOSchedTaskSetAppArgs(task.get(), "poweron");
  VEMOSchedTaskSetRunHour(task.get(), 20);
  EXPECT_EQ(VEMOSchedTaskSave(task.get()), -1);
  // The refused save leaves the schedule file byte for byte as it was.
  EXPECT_EQ(root_.Read(VEMO_POWER_SCHED_CONF), before);
  EXPECT_NE(root_.Syslog().find("Power schedule is full. num:[100]"), std::string::npos);
}

TEST_F(BackendTest, PowerRunChecksOnlyPowerOff) {
  Task task = EmptyTask();
  int status = 0;
  // Four bytes hold the one-digit exit code and its terminator.
  char comment[4];
  std::strcpy(task->AppArgs, "poweron");
  // A power-on task reports success before any check script is written.
  ASSERT_EQ(vemoautopower_run(task.get(), &status, comment, sizeof comment), 0);
  EXPECT_EQ(status, VEMO_SCHED_RUN_OK);
  // The check script exits with 3; that exit code becomes the failed status and the comment text.
  root_.Write(VEMO_POWEROFF_CHECK, "#!/bin/sh\nexit 3\n", 0755);
  std::strcpy(task->AppArgs, "poweroff");
  ASSERT_EQ(vemoautopower_run(task.get(), &status, comment, sizeof comment), 0);
  EXPECT_EQ(status, VEMO_SCHED_RUN_FAILED);
  EXPECT_STREQ(comment, "3");
}

TEST_F(BackendTest, RegistryHoldsSixteenBackendsAndRetriesAFailedInitialisation) {
  ASSERT_EQ(VEMOSchedBackendInit(), 0);
  vemo::schedule::BackendRegistry& registry = vemo::schedule::Registry();
  // Initialisation registers the two built-in back-ends, vemoschedule first.
  ASSERT_EQ(registry.count, 2);
  EXPECT_STREQ(registry.backends[0].name, "vemoschedule");
  EXPECT_EQ(registry.backends[1].number, VEMO_SCHED_BACKEND_AUTOPOWER);
  // Fourteen slots taken: the second built-in back-end does not fit.
  registry.initialised = false;
  // Clearing initialised forces a new run; with count at 15 of the sixteen slots, the two
  // built-ins cannot both be added.
  registry.count = 15;
  EXPECT_EQ(VEMOSchedBackendInit(), -1);
  // The failed run leaves the registry empty, and the next call initialises it again from the
  // start.
  EXPECT_EQ(registry.count, 0);
  EXPECT_NE(root_.Syslog().find("Too many backends"), std::string::npos);
  EXPECT_EQ(VEMOSchedBackendInit(), 0);
  EXPECT_EQ(registry.count, 2);
  VEMO_SCHED_BACKEND backend = {};
  // vemoschedule_init checks the name it is given against its own and refuses another back-end's.
  EXPECT_EQ(vemoschedule_init("vemoautopower", &backend), -1);
  EXPECT_NE(root_.Syslog().find("backend name is mismatch for vemoschedule!! [vemoautopower]"),
            std::string::npos);
}

// A plug-in script of both task events that appends its argument and environment to
// "/tmp/plugin.log".
class NotificationTest : public BackendTest {
 protected:
  void SetUp() override {
    // The script appends to the host path of the file that the tests later read as
    // "/tmp/plugin.log".
    const std::string log = root_.Host("/tmp/plugin.log");
    // The script answers --sdk-mod-ver with 1.0; otherwise it logs its first argument and its
    // sorted environment, leaving out PWD, SHLVL and _, which the shell sets itself.
    const std::string script =
        "#!/bin/sh\n"
        "if [ \"$1\" = --sdk-mod-ver ]; then echo 1.0; exit 0; fi\n"
        "{ echo \"$1\"; env | sort | grep -v '^PWD=\\|^SHLVL=\\|^_='; } >> " +
        log + "\n";
    root_.Write("/usr/libexec/task_edit/log.sh", script, 0755);
    root_.Write("/usr/libexec/task_create/log.sh", script, 0755);
  }
};

TEST_F(NotificationTest, AnEditIsAnnouncedBeforeAndAfter) {
  Task task = NewTask("true");
  VEMOSchedTaskSetName(task.get(), "A name longer than thirty-one characters");
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);  // a creation through a back-end: no notice
  EXPECT_FALSE(root_.Exists("/tmp/plugin.log"));
  VEMOSchedTaskSetRunHour(task.get(), 9);
  VEMOSchedTaskSetWeek(task.get(), "0101010");
  // The task now has an ID, so this save is an edit and is announced with --pre and --post.
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  // sort orders the keys, so NEW_ comes before ORG_, PATH and RESULT; names are cut to 31
  // characters, and the ORG_ values are the stored ones (hour 2, every day).
  const std::string stage =
      "NEW_APP=VEMO.Test\nNEW_BACKEND=-2\nNEW_DAY=0\nNEW_HOUR=9\nNEW_LAST_WORK_HOUR=0\n"
      "NEW_MIN=30\nNEW_MONTH=0\nNEW_NAME=A name longer than thirty-one c\nNEW_OWNER=0\n"
      "NEW_REPEAT_HOUR=0\nNEW_STATE=1\nNEW_TASK_ID=1\nNEW_TYPE=1\nNEW_WEEK=0101010\n"
      "NEW_YEAR=0\n"
      "ORG_APP=VEMO.Test\nORG_BACKEND=-2\nORG_DAY=0\nORG_HOUR=2\nORG_LAST_WORK_HOUR=0\n"
      "ORG_MIN=30\nORG_MONTH=0\nORG_NAME=A name longer than thirty-one c\nORG_OWNER=0\n"
      "ORG_REPEAT_HOUR=0\nORG_STATE=1\nORG_TASK_ID=1\nORG_TYPE=1\nORG_WEEK=1111111\n"
      "ORG_YEAR=0\n"
      "PATH=/sbin:/bin:/usr/sbin:/usr/bin:/usr/vemo/sbin:/usr/vemo/bin:/usr/local/sbin:"
      "/usr/local/bin\n";
  EXPECT_EQ(root_.Read("/tmp/plugin.log"),
            "--pre\n" + stage + "RESULT=0\n" + "--post\n" + stage + "RESULT=0\n");
}

TEST_F(NotificationTest, ACreationWithoutABackendIsAnnouncedAsFailed) {
  Task task = NewTask("true");
  // No back-end has number -7.
  task->Backend = -7;
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VEMOSchedTaskSave(task.get()), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  const std::string log = root_.Read("/tmp/plugin.log");
  // The log starts with --post, so no pre run happens, and with no stored task no ORG_ argument is
  // set.
  EXPECT_EQ(log.rfind("--post\n", 0), 0u) << log;
  EXPECT_NE(log.find("NEW_BACKEND=-7\n"), std::string::npos);
  EXPECT_NE(log.find("RESULT=-1\n"), std::string::npos);
  EXPECT_EQ(log.find("ORG_"), std::string::npos);
  EXPECT_NE(root_.Syslog().find("No create backend (-7) is found for task [-1]"),
            std::string::npos);
}

}  // namespace
