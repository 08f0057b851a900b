// The SMART test and power-off steps in the process against a simulated root: the tasks
// they store, read back through the scheduler, and the crontab and SMART schedule file
// they leave.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration/tasks/disk_path.h"
#include "migration/tasks/shell_text.h"
#include "migration/tasks/task_steps.h"
#include "migration_run_fixture.h"
#include "step_fixture.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kCrontab[] = "/etc/crontab";

// The stored form of a SMART test task as read back (the store's reader takes the
// double quotes around the action for quoting).
std::string SmartTask(int id, const std::string& name, const std::string& week,
                      const std::string& type, int hour, int minute, const std::string& disk,
                      const std::string& kind, const std::string& command) {
  const std::string h = std::to_string(hour);
  return "id=" + std::to_string(id) +
         "\ncan edit owner=0\ncan edit name=1\nlistable=1\ncan run from ui=1\n"
         "can delete from ui=1\ncan edit from ui=1\ncan run app same time=1\n"
         "can run task same time=0\nsimple edit form=0\nowner=0\nstart year=0\n"
         "start month=0\nstart day=0\nrun hour=" +
         h + "\nrun min=" + std::to_string(minute) + "\nrepeat hour=0\nlast work hour=" + h +
         "\nname=" + name +
         "\nedit form=\nedit dialog=VEMO.VDS.TaskScheduler.EditDialog\n"
         "app=VEMO.VDS.TaskScheduler.SMART\napp name=#smart:smart_toolbar_smart_test#\n"
         "app args={\"selected_disks\":\"" +
         disk + "\",\"test_range\":\"sel\",\"test_style\":\"" + kind + "\"}\naction=" +
         (kind == "quick" ? "#smart:smart_desc_quick_sel#" : "#smart:smart_desc_extend_sel#") +
         "\nweek=" + week + "\ncmd=" + command + "\nstate=enabled\ntype=" + type + "\n";
}

using TaskStepTest = StepTest;

TEST(DiskPathTest, KindNumberAndUnit) {
  const struct {
    const char* path;
    updater::DiskKind kind;
    int number;
    const char* unit;
  } cases[] = {
      {"/dev/sda", updater::DiskKind::kInternal, 1, ""},
      {"/dev/sdl", updater::DiskKind::kInternal, 12, ""},
      {"/dev/sdac", updater::DiskKind::kExpansionUnit, 3, "Expansion Unit 1"},
      {"/dev/sdbe", updater::DiskKind::kExpansionUnit, 5, "Expansion Unit 2"},
      {"/dev/sata1", updater::DiskKind::kEsata, 0, ""},
      {"/dev/sataX", updater::DiskKind::kEsata, 0, ""},
      {"/dev/sd", updater::DiskKind::kOther, 0, ""},
      {"/dev/sdabc", updater::DiskKind::kOther, 0, ""},
      {"/dev/sdA", updater::DiskKind::kOther, 0, ""},
      {"/dev/sda1", updater::DiskKind::kOther, 0, ""},
      {"/dev/hda", updater::DiskKind::kOther, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const updater::DiskPath disk = updater::ParseDiskPath(c.path);
    EXPECT_EQ(disk.kind, c.kind);
    EXPECT_EQ(disk.number, c.number);
    EXPECT_EQ(disk.unit, c.unit);
  }
}

TEST(ShellTextTest, UsualValuesStayAsTheyAre) {
  EXPECT_EQ(updater::ShellWord("/dev/sda"), "/dev/sda");
  EXPECT_EQ(updater::ShellWord("quick"), "quick");
  EXPECT_EQ(updater::ShellWord("a;b"), "'a;b'");
  EXPECT_EQ(updater::ShellWord("$(x)'"), "'$(x)'\\'''");
  EXPECT_EQ(updater::ShellWord(""), "''");
  EXPECT_EQ(updater::DoubleQuotedText("daily"), "daily");
  EXPECT_EQ(updater::DoubleQuotedText("a\"b$c`d\\e"), "a\\\"b\\$c\\`d\\\\e");
}

TEST_F(TaskStepTest, SmartSchedulesBecomeTasks) {
  root_.Write(VEMO_SMART_TASKS_FILE,
              "/dev/sda\tquick\t7f\t3:15\n"
              "/dev/sdbc\textended\t41\t23:05\n"
              "this line does not scan\n"
              "/dev/sata1\tquick\tff\t0:0\n"
              "/dev/md0;reboot\tquick\t2\t1:1\n");
  root_.Write(kCrontab,
              "SHELL=/bin/sh\n"
              "15\t3\t*\t*\t*\troot\t/usr/vemo/bin/smartctl -t short /dev/sda\n"
              "5\t23\t*\t*\t0,6\troot\t/usr/vemo/bin/smartctl -t long /dev/sdbc\n"
              "0\t4\t*\t*\t*\troot\t/usr/bin/other\n");
  EXPECT_EQ(UpdateSmartTasks(), 0);
  EXPECT_EQ(TakeLog(), "");
  EXPECT_FALSE(root_.Exists(VEMO_SMART_TASKS_FILE));
  EXPECT_EQ(StoredTask(1),
            SmartTask(1, "Test on disk 1", "1111111", "daily", 3, 15, "/dev/sda", "quick",
                      "/usr/vemo/bin/vemo_smart_test --type=quick --disk=sel "
                      "/dev/sda"));
  EXPECT_EQ(
      StoredTask(2),
      SmartTask(2, "Test on Expansion Unit 2 disk 3", "1000001", "weekly", 23, 5, "/dev/sdbc",
                "extended", "/usr/vemo/bin/vemo_smart_test --type=extended --disk=sel /dev/sdbc"));
  // Bits above Saturday do not make a daily task.
  EXPECT_EQ(StoredTask(3),
            SmartTask(3, "Test on eSata", "1111111", "weekly", 0, 0, "/dev/sata1", "quick",
                      "/usr/vemo/bin/vemo_smart_test --type=quick --disk=sel "
                      "/dev/sata1"));
  // A disk path from the file stays one word of the command.
  EXPECT_EQ(StoredTask(4), SmartTask(4, "Test on /dev/md0;reboot", "0100000", "weekly", 1, 1,
                                     "/dev/md0;reboot", "quick",
                                     "/usr/vemo/bin/vemo_smart_test --type=quick --disk=sel "
                                     "'/dev/md0;reboot'"));
  EXPECT_EQ(StoredTask(5), "");
  EXPECT_EQ(TakeLog(),
            "err\tsched_task_get_by_id:N No get_by_id backend is found for task [5] \n"
            "err\tsched_task_load:N get task failed. [5] [0x2000 sched_task_get_by_id:N]\n");
  const std::string crontab = root_.Read(kCrontab);
  EXPECT_THAT(crontab, Not(HasSubstr("smartctl")));
  EXPECT_THAT(crontab, HasSubstr("0\t4\t*\t*\t*\troot\t/usr/bin/other\n"));
  EXPECT_EQ(root_.Read("/tmp/scheduled_tasks"), root_.Read("/usr/vemo/etc/scheduled_tasks"));

  // The file is gone: a second run does nothing.
  EXPECT_EQ(UpdateSmartTasks(), 0);
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(TaskStepTest, SmartLinesNotConvertedStayForTheNextBoot) {
  const std::string kConverted = "/dev/sda\tquick\t7f\t3:00\n/dev/sdb\tquick\t7f\t4:00\n";
  const std::string kRest = "/dev/sdc\tquick\t7f\t5:00\ngarbage\n/dev/sdd\tquick\t7f\t6:00";
  // The size of the store holding the first two tasks, from a root of its own.
  uintmax_t two_tasks = 0;
  {
    TempRoot other;
    other.MakeDir("/tmp");
    other.Write(kCrontab, "");
    other.Write(VEMO_SMART_TASKS_FILE, kConverted);
    ScopedSimulation other_sim(other);
    ASSERT_EQ(UpdateSmartTasks(), 0);
    two_tasks = fs::file_size(other.Host("/usr/vemo/etc/scheduled_tasks"));
  }
  root_.Write(kCrontab, "0\t3\t*\t*\t*\troot\t/usr/vemo/bin/smartctl -t short /dev/sda\n");
  root_.Write(VEMO_SMART_TASKS_FILE, kConverted + kRest);
  {
    // The store cannot take a third task.
    ScopedFileSizeLimit limit(two_tasks + 64);
    EXPECT_EQ(UpdateSmartTasks(), -1);
  }
  EXPECT_THAT(TakeLog(), HasSubstr("err\tupdater_lib:N Failed to move smarttasks.info to task "
                                   "scheduler\n"));
  EXPECT_EQ(root_.Read(VEMO_SMART_TASKS_FILE), kRest);
  EXPECT_THAT(StoredTask(1), HasSubstr("name=Test on disk 1\n"));
  EXPECT_THAT(StoredTask(2), HasSubstr("name=Test on disk 2\n"));
  EXPECT_EQ(StoredTask(3), "");
  // The old schedules keep running until every line is converted.
  EXPECT_THAT(root_.Read(kCrontab), HasSubstr("smartctl"));

  EXPECT_EQ(UpdateSmartTasks(), 0);
  EXPECT_FALSE(root_.Exists(VEMO_SMART_TASKS_FILE));
  EXPECT_THAT(StoredTask(3), HasSubstr("name=Test on disk 3\n"));
  EXPECT_THAT(StoredTask(4), HasSubstr("name=Test on disk 4\n"));
  EXPECT_EQ(StoredTask(5), "");
  EXPECT_THAT(root_.Read(kCrontab), Not(HasSubstr("smartctl")));
}

TEST_F(TaskStepTest, SmartLinesOfOddValues) {
  root_.Write(kCrontab, "0\t3\t*\t*\t*\troot\t/usr/vemo/bin/smartctl -t short /dev/sda\n");
  const std::string kOutsideTheDay =
      "/dev/sdb\tquick\t7f\t24:00\n/dev/sdc\tquick\t7f\t3:60\n/dev/sdd\tquick\t7f\t-1:00\n";
  root_.Write(VEMO_SMART_TASKS_FILE,
              "/dev/sdb\tquick\t7f\t24:00\n"
              "/dev/sda\tquick\t0\t3:00\n"
              "/dev/sdc\tquick\t7f\t3:60\n"
              "/dev/my disk\tquick\t7f\t3:00\n"
              "/dev/sdd\tquick\t7f\t-1:00\n");
  // The scheduler takes a test on no weekday; a disk path with a blank does not scan; a
  // time that no day has would give a crontab line that cron refuses: that line stays.
  for (int boot = 0; boot < 2; ++boot) {
    EXPECT_EQ(UpdateSmartTasks(), -1);
    EXPECT_EQ(root_.Read(VEMO_SMART_TASKS_FILE), kOutsideTheDay);
    EXPECT_THAT(root_.Read(kCrontab), Not(HasSubstr("smartctl")));
    const auto kept = [](const std::string& disk, const std::string& time) {
      return "err\tupdater_lib:N The SMART test of " + disk + " at " + time +
             " is at no time of day; its line stays in /usr/vemo/etc/smarttasks.info\n";
    };
    // The task on no weekday gets no crontab line either.
    const std::string never =
        boot == 0 ? "err\tvemoschedule_to_cronline:N task [1] can never run; no crontab line is "
                    "written\n"
                  : "";
    EXPECT_EQ(TakeLog(),
              kept("/dev/sdb", "hour 24 minute 0") + never + kept("/dev/sdc", "hour 3 minute 60") +
                  kept("/dev/sdd", "hour -1 minute 0") +
                  "err\tupdater_lib:N Failed to move smarttasks.info to task scheduler\n");
    EXPECT_THAT(StoredTask(1), HasSubstr("run hour=3\n"));
    EXPECT_THAT(StoredTask(1), HasSubstr("week=0000000\n"));
    EXPECT_THAT(StoredTask(1), HasSubstr("type=weekly\n"));
    EXPECT_EQ(StoredTask(2), "");
    TakeLog();
  }
}

TEST_F(TaskStepTest, AnUnreadableSmartFileStays) {
  const std::string kLines = "/dev/sda\tquick\t7f\t3:15\n";
  root_.Write(VEMO_SMART_TASKS_FILE, kLines);
  EXPECT_EQ(WithUnreadableFile(root_, VEMO_SMART_TASKS_FILE, [] { return UpdateSmartTasks(); }),
            255);
  chmod(root_.Host(VEMO_SMART_TASKS_FILE).c_str(), 0644);
  EXPECT_EQ(root_.Read(VEMO_SMART_TASKS_FILE), kLines);
  EXPECT_EQ(TakeLog(),
            "err\tupdater_lib:N Failed to read /usr/vemo/etc/smarttasks.info, it stays for the "
            "next boot [Permission denied]\n"
            "err\tupdater_lib:N Failed to move smarttasks.info to task scheduler\n");
  EXPECT_FALSE(root_.Exists("/tmp/scheduled_tasks"));
  // A folder in its place cannot be read either.
  fs::remove(root_.Host(VEMO_SMART_TASKS_FILE));
  root_.MakeDir(VEMO_SMART_TASKS_FILE);
  EXPECT_EQ(UpdateSmartTasks(), -1);
  EXPECT_TRUE(fs::is_directory(root_.Host(VEMO_SMART_TASKS_FILE)));
  EXPECT_THAT(TakeLog(), HasSubstr("it stays for the next boot [Is a directory]\n"));
}

TEST_F(TaskStepTest, PowerOffLinesBecomeFeasibilityChecks) {
  CronDaemon cron(root_);
  root_.Write(kCrontab,
              "SHELL=/bin/sh\n"
              "0\t22\t*\t*\t1,5\troot\t/sbin/poweroff\n"
              "0\t4\t*\t*\t*\troot\t/usr/bin/other\n"
              "30\t23\t*\t*\t*\troot\t/sbin/poweroff\n");
  EXPECT_EQ(UpdatePowerOffTask(), 0);
  // Each line is turned into the check's in its place, in one rewrite.
  EXPECT_EQ(root_.Read(kCrontab),
            "SHELL=/bin/sh\n"
            "0\t22\t*\t*\t1,5\troot\t/usr/vemo/bin/vemo_poweroff_feasible_check\n"
            "0\t4\t*\t*\t*\troot\t/usr/bin/other\n"
            "30\t23\t*\t*\t*\troot\t/usr/vemo/bin/vemo_poweroff_feasible_check\n");
  EXPECT_EQ(UpdatePowerOffTask(), 0);
  EXPECT_EQ(TakeLog(), "");
  EXPECT_FALSE(cron.Reloaded());

  // A line the crontab reader refuses stops the step and stays.
  const std::string kOdd = "0\t1,2,3\t*\t*\t*\troot\t/sbin/poweroff\n";
  root_.Write(kCrontab, kOdd);
  EXPECT_EQ(UpdatePowerOffTask(), -1);
  EXPECT_EQ(root_.Read(kCrontab), kOdd);
  EXPECT_THAT(TakeLog(), HasSubstr("err\tupdater_lib:N Failed to get poweroff task\n"));
}

using PowerOffRunTest = MigrationRunTest;

// A disk without room for the converted line: the crontab stays whole, and the boot after
// room was made converts the line once. Appended first, the check's line was cut short
// and stayed in the crontab beside the line that replaced it.
TEST_F(PowerOffRunTest, AFullDiskLeavesTheCrontabWholeAndTheNextBootConvertsOnce) {
  // A comment makes the crontab far longer than every other file the run writes.
  const std::string kComment = "# " + std::string(16384, '-') + "\n";
  const std::string kPowerOff = "0\t23\t*\t*\t1,2,3,4,5\troot\t/sbin/poweroff\n";
  root_.Write(kCrontab, kComment + kPowerOff);
  {
    // Room for the crontab as it is, not for the check's longer line.
    ScopedFileSizeLimit limit(kComment.size() + kPowerOff.size() + 10);
    EXPECT_EQ(Migrate("before_service_start", 3174), 255);
  }
  EXPECT_EQ(root_.Read(kCrontab), kComment + kPowerOff);
  EXPECT_THAT(StepLog(), HasSubstr("err\tupdater_lib:N Failed to move poweroff task "));
  EXPECT_EQ(Migrate("before_service_start", 3174), 0) << StepLog();
  EXPECT_EQ(
      root_.Read(kCrontab),
      kComment + "0\t23\t*\t*\t1,2,3,4,5\troot\t/usr/vemo/bin/vemo_poweroff_feasible_check\n");
}

}  // namespace
}  // namespace vemo::testing
