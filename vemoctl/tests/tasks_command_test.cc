/*
 * Drives vemoctl's tasks command and the vemoschedtask binary against a temporary root whose
 * simulated clock, task store and power schedule the fixture sets up. The listing merges the
 * ordinary tasks of the vemoschedule store with the power-on tasks of vemoautopower, sorted by ID.
 * The show subcommand prints one task's keys, and run executes the task and prints a status line.
 * When a file is damaged or missing, it is named on stderr and what can still be read is listed.
 * Every run goes through the fixture's Run, which pins the time zone to UTC so that the expected
 * trigger times hold.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appliance_fixture.h"
#include "test_root.h"

namespace {

using vemo::testing::TempRoot;

// An appliance on Wednesday 2013-05-15 10:30 with two ordinary tasks (one damaged) and a
// power-on entry.
class TasksCommandTest : public ::testing::Test {
 protected:
  // Every test starts from this state. Record 3 holds only an ID and a name, so the command
  // reports it as damaged, and the power schedule has an on entry with an empty off section. The
  // store puts record 2 before record 1 to show that output follows the IDs, not the order in the
  // file.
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
    // TZ=UTC0 makes the times the binary computes from the simulated clock print exactly as the
    // expected strings.
    return root_.Run(VEMOCTL_BINARY, args, {"TZ=UTC0"});
  }

  TempRoot root_;
};

TEST_F(TasksCommandTest, ListShowsEveryTaskOfBothBackEndsByID) {
  const std::string store = root_.Read("/tmp/scheduled_tasks");
  // Cuts record 3 out of the store, from its header up to the header of record 1, so nothing in
  // the listing is damaged and the command exits with 0.
  root_.Write("/tmp/scheduled_tasks",
              store.substr(0, store.find("[3]")) + store.substr(store.find("[1]")));
  auto result = Run({"tasks", "list"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "1\tvemoschedule\tdisabled\tdaily\t2013-05-15 23:00\tSay hello\n"
            "2\tvemoschedule\tenabled\tweekly\t2013-05-17 08:05\tClean up\n"
            "71270730\tvemoautopower\tenabled\tdaily\t2013-05-16 07:30\tPowerOn task 0\n");
  result = Run({"tasks", "list", "--json"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(vemo::testing::ParsedJson(
                root_, result.out,
                "[(t['id'], t['backend'], t['state'], t['type'], t['next_trigger_time'], "
                "t['name']) for t in data]"),
            "[(1, 'vemoschedule', 'disabled', 'daily', '2013-05-15 23:00', 'Say hello'), "
            "(2, 'vemoschedule', 'enabled', 'weekly', '2013-05-17 08:05', 'Clean up'), "
            "(71270730, 'vemoautopower', 'enabled', 'daily', '2013-05-16 07:30', "
            "'PowerOn task 0')]\n");
}

TEST_F(TasksCommandTest, ShowPrintsTheStoredKeysWithTheCommandDecoded) {
  auto result = Run({"tasks", "show", "1"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // The store keeps only a few keys of task 1. The rest, such as the permission flags, the start
  // fields and a week string with every day set, appear with values the command supplies. cmd is
  // printed decoded, and next trigger time is appended last.
  EXPECT_EQ(result.out,
            "id=1\ncan edit owner=1\ncan edit name=1\nlistable=1\ncan run from ui=1\n"
            "can delete from ui=1\ncan edit from ui=1\ncan run app same time=1\n"
            "can run task same time=0\nsimple edit form=0\nowner=0\nstart year=2012\n"
            "start month=1\nstart day=1\nrun hour=23\nrun min=0\nrepeat hour=0\n"
            "last work hour=0\nname=Say hello\nedit form=\n"
            "edit dialog=VEMO.VDS.TaskScheduler.EditDialog\napp=a\napp name=b\napp args=\n"
            "action=c\nweek=1111111\ncmd=echo hello\nstate=disabled\ntype=daily\n"
            "next trigger time=2013-05-15 23:00\n");
  result = Run({"tasks", "show", "1", "--json"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(vemo::testing::ParsedJson(root_, result.out,
                                      "data['cmd'], data['name'], data['next trigger time']"),
            "echo hello Say hello 2013-05-15 23:00\n");
}

TEST_F(TasksCommandTest, RunReportsTheStatusAndComment) {
  // Each run prints the task's own output first, then a status and a comment separated by a tab.
  // Status 3 with an empty comment means the command succeeded.
  auto result = Run({"tasks", "run", "1"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "hello\n3\t\n");  // the command's own output first
  result = Run({"tasks", "run", "2"});
  // Task 2's command fails: the status is 7, the comment carries the command's exit status 2, and
  // vemoctl itself exits with 1.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "7\t2\n");
  // A power-on task of vemoautopower runs through the same subcommand and reports success the same
  // way.
  result = Run({"tasks", "run", "71270730"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "3\t\n");
}

TEST_F(TasksCommandTest, CronStartsATaskAsVemoschedtask) {
  // vemoschedtask is what cron starts. Given id=N, it prints the same status line and exit status
  // as tasks run N.
  auto result = root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "id=2"}, {"TZ=UTC0"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "7\t2\n");
  // A bare number without the id= prefix is a usage error with status 2.
  result = root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "2"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "vemoschedtask: usage: vemoschedtask --run id=N\n");
  // VEMO_SYSROOT points the binary at another root. A root that does not exist is rejected with
  // status 2, and its path is named on stderr.
  result =
      root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "id=2"}, {"VEMO_SYSROOT=" + root_.Host("/none")});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err, "vemoschedtask: system root " + root_.Host("/none") +
                            " (VEMO_SYSROOT) does not exist\n");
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
  // Mode 0755 makes the script executable inside the root. It echoes its arguments, so the
  // expected line shows what task 4's stored command hands it.
  root_.Write("/usr/vemo/bin/vemolocalbkp", "#!/bin/sh\necho \"backup $*\"\n", 0755);
  auto result = root_.Run(VEMOSCHEDTASK_BINARY, {"--run", "id=4"}, {"TZ=UTC0"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "backup -a daily\n3\t\n");
  // "/usr/sbin/nologin" of the host (which exits 1) does not run: without a stand-in the
  // program is not found.
  result = Run({"tasks", "run", "5"});
  // 127 is the shell's exit status for a command that is not found; here it appears as the comment
  // of a failed run.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "7\t127\n");
}

TEST_F(TasksCommandTest, UsageErrorsAndFailures) {
  // Usage errors exit with 2 and print exactly the message listed. "-1" is read as an unknown
  // option, not as a negative ID.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } usage[] = {
      {{"tasks"}, "tasks: missing subcommand (list, show or run); see \"vemoctl tasks --help\""},
      {{"tasks", "show"}, "tasks show: missing ID; see \"vemoctl tasks show --help\""},
      {{"tasks", "show", "x1"},
       "tasks show: the ID x1 is not a task ID (a number of 0 or more); see \"vemoctl tasks "
       "show --help\""},
      {{"tasks", "show", "-1"}, "tasks show: unknown option -1; see \"vemoctl tasks show --help\""},
      {{"tasks", "drop", "1"},
       "tasks: unknown subcommand drop (list, show or run); see \"vemoctl tasks --help\""},
      {{"tasks", "list", "extra"},
       "tasks list: unexpected extra; see \"vemoctl tasks list --help\""},
  };
  for (const auto& c : usage) {
    auto result = Run(c.args);
    // The last argument labels the case when an expectation fails.
    EXPECT_EQ(result.exit_status, 2) << c.args.back();
    EXPECT_EQ(result.err, "vemoctl: " + c.err + "\n");
  }
  // Failures exit with 3. Only the start of the message is compared, because a bracketed code
  // follows it. stderr must be exactly one line and stdout must be empty.
  const struct {
    std::vector<std::string> args;
    std::string err;  // the beginning of stderr's line
  } failures[] = {
      {{"tasks", "show", "3"},
       "the task with ID 3 in " + root_.Host("/tmp/scheduled_tasks") +
           " is damaged: its record lacks keys a task needs [0x"},
      {{"tasks", "show", "99"}, "no task with ID 99: neither back-end has it [0x2000 "},
      {{"tasks", "run", "9"}, "no task with ID 9: neither back-end has it [0x2000 "},
  };
  for (const auto& c : failures) {
    auto result = Run(c.args);
    EXPECT_EQ(result.exit_status, 3) << c.args.back();
    EXPECT_EQ(result.err.find("vemoctl: " + c.err), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// What can be read is listed; what cannot is named on stderr, and the status says so.
TEST_F(TasksCommandTest, DamagedFilesAreNamedBesideWhatCanBeRead) {
  // The expected lines of each back-end, reused as each file is damaged in turn.
  const std::string kOrdinary =
      "1\tvemoschedule\tdisabled\tdaily\t2013-05-15 23:00\tSay hello\n"
      "2\tvemoschedule\tenabled\tweekly\t2013-05-17 08:05\tClean up\n";
  const std::string kPower =
      "71270730\tvemoautopower\tenabled\tdaily\t2013-05-16 07:30\tPowerOn task 0\n";
  // store is the host path: it is the form that appears in messages and the one std::filesystem
  // needs. good_store is the fixture's content, saved before the store is replaced.
  const std::string store = root_.Host("/tmp/scheduled_tasks");
  const std::string good_store = root_.Read("/tmp/scheduled_tasks");

  // The damaged record 3 is named, the others listed.
  auto result = Run({"tasks", "list"});
  // Exit status 3 marks partial output: the readable tasks are still printed in full.
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.out, kOrdinary + kPower);
  EXPECT_EQ(result.err,
            "vemoctl: the task store " + store + " has damaged records, not listed: 3\n");

  // A power schedule without its power-off section hides no ordinary task.
  root_.Write("/tmp/scheduled_tasks", good_store.substr(0, good_store.find("[3]")) +
                                          good_store.substr(good_store.find("[1]")));
  // The store goes back without record 3, and the power-off section is dropped, so only the
  // vemoautopower back-end fails.
  root_.Write("/etc/power_sched.conf", "[Power On schedule]\n25102110\n");
  result = Run({"tasks", "list"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.out, kOrdinary);
  EXPECT_EQ(result.err.find("vemoctl: the tasks of vemoautopower in " +
                            root_.Host("/etc/power_sched.conf") + " cannot be read: "),
            0u)
      << result.err;
  // Restores the complete power schedule so that the cases below damage only the store.
  root_.Write("/etc/power_sched.conf", "[Power On schedule]\n25102110\n[Power Off schedule]\n");

  // A store of random bytes, or a directory in its place.
  std::string noise(512, '\0');
  for (size_t i = 0; i < noise.size(); ++i) {
    // A fixed formula instead of a random source gives the same bytes on every run.
    noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  }
  root_.Write("/tmp/scheduled_tasks", noise);
  result = Run({"tasks", "list"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.out, kPower);
  EXPECT_EQ(result.err, "vemoctl: the task store " + store +
                            " is damaged: it holds no task record ([ID] and key=value lines)\n");

  // With a directory in the file's place, the JSON listing still holds the power task and the
  // command still exits with 3.
  std::filesystem::remove(store);
  root_.MakeDir("/tmp/scheduled_tasks");
  result = Run({"tasks", "list", "--json"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(vemo::testing::ParsedJson(root_, result.out, "[(t['id'], t['backend']) for t in data]"),
            "[(71270730, 'vemoautopower')]\n");
  EXPECT_EQ(result.err, "vemoctl: the task store " + store +
                            " is not a file but a directory: no ordinary task can be read\n");
}

}  // namespace
