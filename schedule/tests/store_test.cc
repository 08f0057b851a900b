// The store of ordinary tasks and the `vemoschedule` back-end.
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/container_handle.h"
#include "core/error.h"
#include "core/section.h"
#include "platform/env.h"
#include "schedule/backend.h"
#include "schedule_fixture.h"

namespace {

using vemo::schedule::testing::ScheduleTest;
using vemo::schedule::testing::Task;
using vemo::schedule::testing::TaskList;

// A stored section of the task `id` (the command "true"), with `extra` lines.
std::string Section(int id, const std::string& extra = "") {
  return "[" + std::to_string(id) + "]\nid=" + std::to_string(id) + "\nname=Task " +
         std::to_string(id) +
         "\nstate=enabled\ntype=daily\nrun hour=2\nrun min=30\napp=a\napp name=b\naction=c\n"
         "cmd=dHJ1ZQ==\n" +
         extra;
}

class StoreTest : public ScheduleTest {
 protected:
  long NextId() {
    long id = -5;
    EXPECT_EQ(vemoschedule_next_id_get(&id), 0);
    return id;
  }
};

TEST_F(StoreTest, TheFirstTaskMakesTheStore) {
  TaskList list;
  EXPECT_EQ(vemoschedule_list_get(list.ref(), nullptr), 0);
  EXPECT_EQ(NextId(), 1);
  Task task = NewTask("echo first");
  EXPECT_STREQ(task->Name, "Task 1");
  EXPECT_EQ(task->ID, -1);
  VEMOSchedTaskSetName(task.get(), "");
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  EXPECT_EQ(task->ID, 1);
  EXPECT_STREQ(task->Name, "Task 1");
  const std::string store = root_.Read(VEMO_SCHED_CONF_TMP);
  const size_t section = store.find("[1]\n");
  ASSERT_NE(section, std::string::npos) << store;
  EXPECT_EQ(store.find("\n[", section + 1), std::string::npos) << store;  // one section
  EXPECT_NE(store.find("cmd=ZWNobyBmaXJzdA==\n"), std::string::npos);
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF), store);
  EXPECT_EQ(root_.Read("/etc/crontab"), "30\t2\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=1\n");
  EXPECT_FALSE(root_.Exists("/tmp/scheduled_tasks.tmp." + std::to_string(getpid())));

  Task read(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  ASSERT_EQ(VEMOSchedTaskLoad(1, read.get()), 0);
  EXPECT_STREQ(read->Cmd, "echo first");
  EXPECT_STREQ(read->NextTriggerTime, "2013-05-16 02:30");
  EXPECT_EQ(read->Backend, VEMO_SCHED_BACKEND_SCHEDULE);
  VEMOSchedTaskSetRunHour(read.get(), 11);
  ASSERT_EQ(VEMOSchedTaskSave(read.get()), 0);  // an edit
  EXPECT_EQ(root_.Read("/etc/crontab"), "30\t11\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=1\n");
  ASSERT_EQ(vemoschedule_get_by_id(1, read.get()), 1);
  EXPECT_STREQ(read->NextTriggerTime, "2013-05-15 11:30");
}

// A change rewrites the store's section of one task only: after each change of the
// first, a middle or the last task, the store is what the section writers make of it and
// the crontab is what a whole synchronisation writes.
TEST_F(StoreTest, AChangeRewritesOneSectionAndTheCrontabAsASynchronisation) {
  const char* shadow = "/tmp/shadow";
  root_.Write("/etc/crontab",
              "# system lines\n"
              "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n"
              "1\t1\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=3\n"
              "5\t5\t*\t*\t*\troot\t/bin/true\n");
  root_.Write(VEMO_SCHED_CONF_TMP, "# kept\n" + Section(1) + "; a comment\n" +
                                       Section(3, "run hour=7\n") + Section(4, "state=disabled\n") +
                                       Section(6) + Section(9, "run min=5\n"));
  root_.Write(shadow, root_.Read(VEMO_SCHED_CONF_TMP));
  ASSERT_EQ(vemoschedule_sync(), 0);
  // A line added behind the task lines (as the power schedule's are) goes before them.
  root_.Write("/etc/crontab", root_.Read("/etc/crontab") + "9\t9\t*\t*\t*\troot\t/bin/late\n");
  // The section writers on the shadow copy, then a whole synchronisation from it.
  auto expect_same = [&](long id, const VEMO_SCHED_TASK* task, const std::string& what) {
    SCOPED_TRACE(what);
    const std::string store = root_.Read(VEMO_SCHED_CONF_TMP);
    const std::string crontab = root_.Read("/etc/crontab");
    if (task == nullptr) {
      ASSERT_GE(VLIBCFileRemoveSection(shadow, std::to_string(id).c_str()), 0);
    } else {
      vemo::core::SzHash hash(VLIBCSzHashAlloc(4096));
      ASSERT_EQ(VEMOSchedInitHashFromTask(hash.ref(), task), 0);
      if (VLIBCFileSetSection(shadow, std::to_string(id).c_str(), nullptr, hash.get(), nullptr) ==
          0) {
        ASSERT_EQ(VLIBCFileAddSection(shadow, std::to_string(id).c_str(), hash.get(), nullptr), 1);
      }
    }
    EXPECT_EQ(store, root_.Read(shadow));
    EXPECT_EQ(root_.Read(VEMO_SCHED_CONF), store);
    ASSERT_EQ(vemoschedule_sync(), 0);
    EXPECT_EQ(crontab, root_.Read("/etc/crontab"));
  };
  Task task(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  for (int id : {1, 6, 9, 4}) {  // first, middle, last; a disabled one turned on
    ASSERT_EQ(vemoschedule_get_by_id(id, task.get()), 1);
    VEMOSchedTaskSetRunHour(task.get(), 13);
    VEMOSchedTaskSetEnabled(task.get(), 1);
    ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
    expect_same(id, task.get(), "edit " + std::to_string(id));
  }
  // A power-off task's line goes behind the task lines; the next ordinary change puts
  // them behind it again, as a whole synchronisation does.
  Task power(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  power->Backend = VEMO_SCHED_BACKEND_AUTOPOWER;
  ASSERT_EQ(VEMOSchedTaskGetDefault(power.get()), 0);
  VEMOSchedTaskSetAppArgs(power.get(), "poweroff");
  VEMOSchedTaskSetRunHour(power.get(), 23);
  ASSERT_EQ(VEMOSchedTaskSave(power.get()), 0);
  EXPECT_NE(root_.Read("/etc/crontab").find("/tmp/vemoschedtask --run id=9\n0\t23\t"),
            std::string::npos);
  ASSERT_EQ(vemoschedule_get_by_id(6, task.get()), 1);
  VEMOSchedTaskSetEnabled(task.get(), 0);
  ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  expect_same(6, task.get(), "disable 6");
  for (long id : {1L, 6L, 9L}) {
    ASSERT_EQ(vemoschedule_remove(id), 1);
    expect_same(id, nullptr, "remove " + std::to_string(id));
  }
  for (int made : {1, 2, 5}) {  // into the gaps, then after the last
    Task created = NewTask("echo new");
    VEMOSchedTaskSetName(created.get(), "");
    ASSERT_EQ(VEMOSchedTaskSave(created.get()), 0);
    ASSERT_EQ(created->ID, made);
    expect_same(made, created.get(), "create " + std::to_string(made));
  }
}

// A power loss between a change's store and its crontab leaves a line stale or missing;
// the next change, of any task, brings every line back in line with the store.
TEST_F(StoreTest, TheNextChangeMendsLinesAPowerLossLeftBehind) {
  root_.Write(VEMO_SCHED_CONF_TMP, Section(1, "run hour=7\n") + Section(2));
  root_.Write(VEMO_SCHED_CONF, root_.Read(VEMO_SCHED_CONF_TMP));
  root_.Write("/etc/crontab", "30\t2\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=1\n");
  Task task = NewTask("/bin/true");
  ASSERT_EQ(VEMOSchedTaskCreate(task.get()), 0);
  EXPECT_EQ(root_.Read("/etc/crontab"),
            "30\t7\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=1\n"
            "30\t2\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=2\n"
            "30\t2\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=3\n");
}

// A task leaves the crontab before the store: a removal whose crontab cannot be
// rewritten keeps the task stored, never a line without its task.
TEST_F(StoreTest, ARemovalThatCannotReachTheCrontabKeepsTheTask) {
  root_.Write(VEMO_SCHED_CONF_TMP, Section(1));
  root_.Write(VEMO_SCHED_CONF, Section(1));
  ASSERT_EQ(vemoschedule_sync(), 0);
  const std::string crontab = root_.Read("/etc/crontab");
  simulation_.reset();
  root_.Write("/.sim.conf", root_.Read("/.sim.conf") + "fault.fs.erofs=/etc\n");
  simulation_ = std::make_unique<vemo::testing::ScopedSimulation>(root_);
  EXPECT_EQ(vemoschedule_remove(1), -1);
  EXPECT_EQ(root_.Read("/etc/crontab"), crontab);
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF), Section(1));
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF_TMP), Section(1));
}

TEST_F(StoreTest, RemovingAnIdThatIsNotStoredChangesNothing) {
  EXPECT_EQ(vemoschedule_remove(4), 0);
  EXPECT_FALSE(root_.Exists(VEMO_SCHED_CONF_TMP));
  root_.Write(VEMO_SCHED_CONF_TMP, Section(1));
  root_.Write(VEMO_SCHED_CONF, "persistent\n");
  EXPECT_EQ(vemoschedule_remove(4), 0);
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF_TMP), Section(1));
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF), "persistent\n");
  EXPECT_EQ(vemoschedule_remove(1), 1);
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF_TMP), "");
  EXPECT_EQ(root_.Read(VEMO_SCHED_CONF), "");
}

TEST_F(StoreTest, IdAllocation) {
  struct {
    std::string store;
    long next;
  } cases[] = {
      {Section(1) + Section(2) + Section(5), 3},
      {Section(2) + Section(3), 1},
      {Section(1) + Section(2) + Section(3), 4},
      {Section(1) + Section(1) + Section(2), 3},
      {Section(3) + Section(1), 2},
      // A damaged section keeps its ID: the next task must not overwrite it.
      {Section(1) + Section(2) + "[3]\nid=3\nname=broken\n" + Section(5), 4},
      {Section(1) + "[notanumber]\nid=2\n", 2},
  };
  for (const auto& c : cases) {
    root_.Write(VEMO_SCHED_CONF_TMP, c.store);
    EXPECT_EQ(NextId(), c.next) << c.store;
  }
}

TEST_F(StoreTest, OneDamagedSectionHidesNoOtherTask) {
  root_.Write(VEMO_SCHED_CONF_TMP,
              Section(1) +
                  "[2]\nid=2\nname=no run hour\nstate=enabled\ntype=daily\nrun min=0\n"
                  "app=a\napp name=b\naction=c\ncmd=\n" +
                  Section(3, "run hour=5x\n") + Section(4, "cmd=%%%\n") +
                  Section(5, "state=sleeping\n") + Section(6, "week=0000000\ntype=weekly\n"));
  TaskList list;
  ASSERT_EQ(vemoschedule_list_get(list.ref(), nullptr), 3);
  std::string ids;
  for (const VEMO_SCHED_TASK* task : list.items()) {
    ids += std::to_string(task->ID) + " ";
  }
  EXPECT_EQ(ids, "6 5 1 ");  // in reverse section order
  const std::string log = root_.Syslog();
  EXPECT_NE(log.find("Get hash value failed. key:[run hour]."), std::string::npos);
  EXPECT_NE(log.find("Base64 decoding failed. [%%%]"), std::string::npos);
  Task task(static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  EXPECT_EQ(vemoschedule_get_by_id(3, task.get()), -1);
  EXPECT_EQ(vemoschedule_get_by_id(9, task.get()), 0);
  EXPECT_EQ(task->State, VEMO_SCHED_TASK_NOT_EXISTED);

  // A new task takes ID 7: 2, 3 and 4 are damaged, not free.
  Task created = NewTask("true");
  ASSERT_EQ(VEMOSchedTaskSave(created.get()), 0);
  EXPECT_EQ(created->ID, 7);
  EXPECT_NE(root_.Read(VEMO_SCHED_CONF_TMP).find("run hour=5x"), std::string::npos);
}

TEST_F(StoreTest, AStoreThatIsADirectory) {
  root_.MakeDir(VEMO_SCHED_CONF_TMP);
  TaskList list;
  EXPECT_EQ(vemoschedule_list_get(list.ref(), nullptr), 0);  // not a regular file: no store
  root_.MakeDir(VEMO_SCHED_CONF);
  Task task = NewTask("true");
  EXPECT_EQ(VEMOSchedTaskSave(task.get()), -1);
  EXPECT_TRUE(root_.Exists(VEMO_SCHED_CONF_TMP "/."));
}

TEST_F(StoreTest, CrontabFollowsTheStore) {
  root_.Write("/etc/crontab",
              "# system lines\n"
              "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n"
              "1\t1\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=99\n"
              "5\t5\t*\t*\t*\troot\t/bin/true\n");
  root_.Write(VEMO_SCHED_CONF_TMP,
              Section(4) +
                  Section(2,
                          "type=weekly\nweek=0100010\nrun hour=8\nrepeat hour=4\n"
                          "last work hour=17\nrun min=0\n") +
                  Section(3, "state=disabled\n") +
                  Section(5, "type=once\nstart year=2013\nstart month=6\nstart day=1\n") +
                  Section(6, "type=weekly\nweek=0000000\n") +
                  Section(7, "type=yearly\nstart month=0\nstart day=1\n") +
                  Section(8, "type=monthly\nstart day=0\n") +
                  Section(9, "type=monthly\nstart day=15\n") + Section(10, "run hour=24\n") +
                  Section(11, "run min=60\n") +
                  Section(12, "run hour=17\nrepeat hour=3\nlast work hour=30\n"));
  ASSERT_EQ(vemoschedule_sync(), 0);
  EXPECT_EQ(root_.Read("/etc/crontab"),
            "# system lines\n"
            "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n"
            "5\t5\t*\t*\t*\troot\t/bin/true\n"
            "0\t8,12,16\t*\t*\t1,5\troot\t/tmp/vemoschedtask --run id=2\n"
            "30\t2\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=4\n"
            "30\t2\t1\t6\t*\troot\t/tmp/vemoschedtask --run id=5\n"
            "30\t2\t15\t*\t*\troot\t/tmp/vemoschedtask --run id=9\n"
            // Cron refuses hours past 23: the repeats stop there.
            "30\t17,20,23\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=12\n");
  const std::string log = root_.Syslog();
  for (int id : {6, 7, 8}) {
    EXPECT_NE(log.find("task [" + std::to_string(id) + "] can never run"), std::string::npos);
  }
  // A time that no day has gets no line either.
  EXPECT_NE(
      log.find("task [10] runs at hour 24 minute 30, no time of day; no crontab line is written"),
      std::string::npos)
      << log;
  EXPECT_NE(
      log.find("task [11] runs at hour 2 minute 60, no time of day; no crontab line is written"),
      std::string::npos);
}

TEST_F(StoreTest, ACrontabThatCannotBeReadFailsTheSync) {
  std::remove(root_.Host("/etc/crontab").c_str());
  root_.MakeDir("/etc/crontab");
  EXPECT_EQ(vemoschedule_sync(), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
}

// How a run of `task` ended: its status and comment.
std::pair<int, std::string> RunTask(PVEMO_SCHED_TASK task) {
  int status = 0;
  char comment[8] = "junk";
  EXPECT_EQ(vemoschedule_run(task, &status, comment, sizeof comment), 0);
  return {status, comment};
}

TEST_F(StoreTest, RunStatus) {
  struct {
    const char* command;
    int status;
    const char* comment;
  } cases[] = {
      {"true", VEMO_SCHED_RUN_OK, ""},
      {"", VEMO_SCHED_RUN_OK, ""},
      {"sh -c 'exit 2'", VEMO_SCHED_RUN_FAILED, "2"},
      {"sh -c 'kill -9 $$'", VEMO_SCHED_RUN_SIGNALED, "9"},
      {"sh -c 'exit 255'", VEMO_SCHED_RUN_FAILED, "255"},
  };
  for (const auto& c : cases) {
    Task task = NewTask(c.command);
    EXPECT_EQ(RunTask(task.get()), std::make_pair(c.status, std::string(c.comment))) << c.command;
  }
  Task task = NewTask("sh -c 'exit 255'");
  int status = 0;
  char small[2];
  ASSERT_EQ(vemoschedule_run(task.get(), &status, small, sizeof small), 0);
  EXPECT_STREQ(small, "2");  // cut to the caller's buffer
  EXPECT_EQ(vemoschedule_run(task.get(), &status, small, 0), -1);
  EXPECT_EQ(vemoschedule_run(task.get(), nullptr, small, 2), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);

  // On the appliance the shell runs the command line as it stands.
  Task exits = NewTask("exit 2");
  Task killed = NewTask("kill -9 $$");
  const auto appliance = vemo::platform::NewApplianceEnv(root_.syslog_file());
  vemo::platform::Env* simulation = vemo::platform::Env::Install(appliance.get());
  const auto exit_outcome = RunTask(exits.get());
  const auto kill_outcome = RunTask(killed.get());
  vemo::platform::Env::Install(simulation);
  EXPECT_EQ(exit_outcome, std::make_pair(int{VEMO_SCHED_RUN_FAILED}, std::string("2")));
  EXPECT_EQ(kill_outcome, std::make_pair(int{VEMO_SCHED_RUN_SIGNALED}, std::string("9")));
}

// In a root a command runs only as one program with its arguments, without the shell; a
// program under a protected folder runs only as its stand-in beneath the root, never the
// host's.
TEST_F(StoreTest, InARootACommandFollowsTheProgramRule) {
  root_.Write(
      "/usr/vemo/bin/tool",
      "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done >> '" + root_.Host("/record") + "'\n", 0755);
  const struct {
    const char* command;
    int status;
    const char* comment;
  } cases[] = {
      {"/usr/vemo/bin/tool -a \"x \\\"y\\\" \\$z\\\\\" 'q r' s\\ t", VEMO_SCHED_RUN_OK, ""},
      // Without a stand-in a protected program is not found, as through the shell, even
      // where the host has it (this one exits 1).
      {"/usr/sbin/nologin", VEMO_SCHED_RUN_FAILED, "127"},
      {"/sbin/nologin", VEMO_SCHED_RUN_FAILED, "127"},
      {"nologin", VEMO_SCHED_RUN_FAILED, "127"},
      {"/usr/vemo/bin/none", VEMO_SCHED_RUN_FAILED, "127"},
      // Other programs come from the host.
      {"sh -c 'exit 3'", VEMO_SCHED_RUN_FAILED, "3"},
      // Commands that need the shell are not started.
      {"true; /usr/sbin/nologin", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true && /usr/sbin/nologin", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true | /usr/sbin/nologin", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true\n/usr/sbin/nologin", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true $(/usr/sbin/nologin)", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true \"`/usr/sbin/nologin`\"", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true \"$PATH\"", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true > /record", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"(/usr/sbin/nologin)", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true /*", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true ~", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"A=1 /usr/sbin/nologin", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true 'open", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true \"open", VEMO_SCHED_RUN_NOT_STARTED, ""},
      {"true \\", VEMO_SCHED_RUN_NOT_STARTED, ""},
  };
  for (const auto& c : cases) {
    Task task = NewTask(c.command);
    EXPECT_EQ(RunTask(task.get()), std::make_pair(c.status, std::string(c.comment))) << c.command;
  }
  EXPECT_EQ(root_.Read("/record"), "[-a][x \"y\" $z\\][q r][s t]");
  EXPECT_NE(root_.Syslog().find("err\trun_command:N In a simulated root a task's command must be "
                                "one program with its arguments: [true; /usr/sbin/nologin]\n"),
            std::string::npos);
}

}  // namespace
