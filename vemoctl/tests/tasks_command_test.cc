#include <string>

#include <gtest/gtest.h>

#include "test_root.h"

namespace {

using vemo::testing::TempRoot;

// An appliance on Wednesday 2013-05-15 10:30 with two ordinary tasks (one damaged) and a
// power-on entry.
class TasksCommandTest : public ::testing::Test {
 protected:
  TasksCommandTest() {
    root_.Write("/.sim.conf", "now=2013-05-15 10:30\n");
    root_.Write("/etc/crontab", "");
    root_.Write("/dev/vemobios", "");
    root_.MakeDir("/usr/vemo/etc");
    root_.Write("/tmp/scheduled_tasks",
                "[2]\nid=2\nname=Clean up\nstate=enabled\ntype=weekly\nweek=0100010\n"
                "run hour=8\nrun min=5\napp=a\napp name=b\naction=c\ncmd=c2ggLWMgJ2V4aXQgMic=\n"
                "[3]\nid=3\nname=damaged\n"
                "[1]\nid=1\nname=Say hello\nstate=disabled\ntype=daily\nrun hour=23\n"
                "run min=0\napp=a\napp name=b\naction=c\ncmd=ZWNobyBoZWxsbw==\n");
    root_.Write("/etc/power_sched.conf", "[Power On schedule]\n25102110\n[Power Off schedule]\n");
  }

  vemo::testing::RunResult Run(const std::vector<std::string>& args) {
    return root_.Run(VEMOCTL_BINARY, args, {"TZ=UTC0"});
  }

  TempRoot root_;
};

TEST_F(TasksCommandTest, ListShowsEveryTaskOfBothBackEndsByID) {
  auto result = Run({"tasks", "list"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "1\tvemoschedule\tdisabled\tdaily\t2013-05-15 23:00\tSay hello\n"
            "2\tvemoschedule\tenabled\tweekly\t2013-05-17 08:05\tClean up\n"
            "71270730\tvemoautopower\tenabled\tdaily\t2013-05-16 07:30\tPowerOn task 0\n");
}

TEST_F(TasksCommandTest, ShowPrintsTheStoredKeysWithTheCommandDecoded) {
  auto result = Run({"tasks", "show", "1"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "id=1\ncan edit owner=1\ncan edit name=1\nlistable=1\ncan run from ui=1\n"
            "can delete from ui=1\ncan edit from ui=1\ncan run app same time=1\n"
            "can run task same time=0\nsimple edit form=0\nowner=0\nstart year=2012\n"
            "start month=1\nstart day=1\nrun hour=23\nrun min=0\nrepeat hour=0\n"
            "last work hour=0\nname=Say hello\nedit form=\n"
            "edit dialog=VEMO.VDS.TaskScheduler.EditDialog\napp=a\napp name=b\napp args=\n"
            "action=c\nweek=1111111\ncmd=echo hello\nstate=disabled\ntype=daily\n"
            "next trigger time=2013-05-15 23:00\n");
}

TEST_F(TasksCommandTest, RunReportsTheStatusAndComment) {
  auto result = Run({"tasks", "run", "1"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "hello\n3\t\n");  // the command's own output first
  result = Run({"tasks", "run", "2"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "7\t2\n");
  result = Run({"tasks", "run", "71270730"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "3\t\n");
}

TEST_F(TasksCommandTest, CronStartsATaskAsVemoschedtask) {
  auto result = root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "id=2"}, {"TZ=UTC0"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "7\t2\n");
  result = root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "2"});
  EXPECT_EQ(result.exit_status, 2);
}

// In the root a task's program under a protected folder runs as its stand-in, never
// as the host's program.
TEST_F(TasksCommandTest, InTheRootATaskRunsItsProgramsStandInNeverTheHosts) {
  root_.Write("/tmp/scheduled_tasks",
              "[4]\nid=4\nname=Backup\nstate=enabled\ntype=daily\nrun hour=3\nrun min=0\n"
              "app=a\napp name=b\naction=c\n"
              "cmd=L3Vzci92ZW1vL2Jpbi92ZW1vbG9jYWxia3AgLWEgImRhaWx5Ig==\n"
              "[5]\nid=5\nname=Host\nstate=enabled\ntype=daily\nrun hour=3\nrun min=0\n"
              "app=a\napp name=b\naction=c\ncmd=L3Vzci9zYmluL25vbG9naW4=\n");
  root_.Write("/usr/vemo/bin/vemolocalbkp", "#!/bin/sh\necho \"backup $*\"\n", 0755);
  auto result = root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "id=4"}, {"TZ=UTC0"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "backup -a daily\n3\t\n");
  // "/usr/sbin/nologin" of the host (which exits 1) does not run: without a stand-in the
  // program is not found.
  result = Run({"tasks", "run", "5"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "7\t127\n");
}

TEST_F(TasksCommandTest, UsageErrorsAndFailures) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"tasks"},
                                             {"tasks", "show"},
                                             {"tasks", "show", "x1"},
                                             {"tasks", "show", "-1"},
                                             {"tasks", "drop", "1"},
                                             {"tasks", "list", "extra"}}) {
    auto result = Run(args);
    EXPECT_EQ(result.exit_status, 2) << args.back();
    EXPECT_NE(result.err.find("vemoctl tasks list"), std::string::npos);
  }
  auto result = Run({"tasks", "show", "3"});  // damaged
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_NE(result.err.find("error 0x2000"), std::string::npos) << result.err;
  result = Run({"tasks", "run", "9"});
  EXPECT_EQ(result.exit_status, 3);
  // A power schedule without its power-off section cannot be listed.
  root_.Write("/etc/power_sched.conf", "[Power On schedule]\n25102110\n");
  result = Run({"tasks", "list"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_NE(result.err.find("listing the tasks of vemoautopower failed"), std::string::npos);
}

}  // namespace
