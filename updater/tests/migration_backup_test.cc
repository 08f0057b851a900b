// The backup job steps in the process against a simulated root: the job files they
// rewrite, the tasks they store (read back through the scheduler), the crontab and the
// cron daemon's reload.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migration/backup/backup_jobs.h"
#include "migration/backup/backup_steps.h"
#include "migration/tasks/task_steps.h"
#include "migration_run_fixture.h"
#include "platform/handles.h"
#include "schedule/task_handle.h"
#include "step_fixture.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kCrontab[] = "/etc/crontab";

// The stored form of a backup task as read back; `times` holds its "run hour", "run min",
// "repeat hour" and "last work hour" lines.
std::string BackupTask(int id, const std::string& name, const std::string& app,
                       const std::string& action, const std::string& week, const std::string& times,
                       const std::string& command) {
  return "id=" + std::to_string(id) +
         "\ncan edit owner=0\ncan edit name=0\nlistable=1\ncan run from ui=0\n"
         "can delete from ui=1\ncan edit from ui=1\ncan run app same time=1\n"
         "can run task same time=1\nsimple edit form=0\nowner=0\nstart year=0\n"
         "start month=0\nstart day=0\n" +
         times + "\nname=" + name +
         "\nedit form=\nedit dialog=VEMO.VDS.TaskScheduler.EditDialog\napp=VEMO.VDS.BackupApp." +
         app + "\napp name=#backup:app_name#\napp args=\naction=" + action + "\nweek=" + week +
         "\ncmd=" + command + "\nstate=enabled\ntype=weekly\n";
}

using BackupStepTest = StepTest;

TEST_F(BackupStepTest, ShareListsBecomeFolderLists) {
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"two shares", "[daily]\n\tbkp_shares=\"photo,video\"\n",
       "[daily]\n\tbkp_folders=\"/photo:/video\"\n"},
      {"one share", "[daily]\n\tbkp_shares=\"photo\"\n", "[daily]\n\tbkp_folders=\"/photo\"\n"},
      {"an empty list", "[daily]\n\tbkp_shares=\"\"\n", "[daily]\n\tbkp_folders=\"\"\n"},
      {"already converted", "[daily]\n\tbkp_folders=\"/a\"\n\tbkp_shares=\"b\"\n",
       "[daily]\n\tbkp_folders=\"/a\"\n"},
      // Every section of a duplicated name is written from the first.
      {"a duplicate section", "[d]\n\tbkp_shares=\"a\"\n[d]\n\tbkp_shares=\"b\"\n",
       "[d]\n\tbkp_folders=\"/a\"\n[d]\n\tbkp_folders=\"/a\"\n"},
      {"the longest list", "[long]\n\tbkp_shares=\"" + std::string(4092, 's') + "\"\n",
       "[long]\n\tbkp_folders=\"/" + std::string(4092, 's') + "\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_.Write(VEMO_LOCAL_BKP_CONF, c.before);
    EXPECT_EQ(UpdateBkpConf(), 0);
    EXPECT_EQ(root_.Read(VEMO_LOCAL_BKP_CONF), c.after);
    EXPECT_EQ(UpdateBkpConf(), 0);
    EXPECT_EQ(root_.Read(VEMO_LOCAL_BKP_CONF), c.after);
    EXPECT_EQ(TakeLog(), "");
  }
}

TEST_F(BackupStepTest, AJobWithoutSharesStopsTheStep) {
  const std::string kNet =
      "[a]\n\tbkp_shares=\"x\"\n[neither]\n\tdest=\"nas2\"\n[c]\n\tbkp_shares=\"y\"\n";
  const std::string kS3 = "[s3]\n\tbkp_shares=\"z\"\n";
  root_.Write(VEMO_LOCAL_BKP_CONF, "[l]\n\tbkp_shares=\"w\"\n");
  root_.Write(VEMO_NET_BKP_CONF, kNet);
  root_.Write(VEMO_S3_BKP_CONF, kS3);
  EXPECT_EQ(UpdateBkpConf(), -1);
  EXPECT_EQ(TakeLog(),
            "err\tupdater_lib:N Fail to convert bkp_share to bkp_folder in /etc/vemonetbkp.conf\n"
            "err\tupdater_lib:N Failed to UpdateNetBkpConf\n");
  EXPECT_EQ(root_.Read(VEMO_LOCAL_BKP_CONF), "[l]\n\tbkp_folders=\"/w\"\n");
  // The jobs before the failing one stay rewritten; the later files are left alone.
  EXPECT_EQ(root_.Read(VEMO_NET_BKP_CONF),
            "[a]\n\tbkp_folders=\"/x\"\n[neither]\n\tdest=\"nas2\"\n[c]\n\tbkp_shares=\"y\"\n");
  EXPECT_EQ(root_.Read(VEMO_S3_BKP_CONF), kS3);

  // A folder list of 4094 characters is refused.
  root_.Write(VEMO_NET_BKP_CONF, "[long]\n\tbkp_shares=\"" + std::string(4093, 's') + "\"\n");
  EXPECT_EQ(UpdateBkpConf(), -1);
  EXPECT_THAT(TakeLog(), HasSubstr("Failed to UpdateNetBkpConf"));
}

TEST_F(BackupStepTest, JobCommandsQuoteTheJobName) {
  EXPECT_EQ(updater::BackupJobCommand("%s -a \"%s\"", "/usr/vemo/bin/vemolocalbkp", "daily"),
            "/usr/vemo/bin/vemolocalbkp -a \"daily\"");
  // Whatever the name holds, the shell hands it to the tool as it is.
  for (const char* name : {"my \"job\"", "$(touch x)", "`id`", "back\\slash", "it's"}) {
    SCOPED_TRACE(name);
    const std::string command = updater::BackupJobCommand("%s --eq \"%s\"", "printf '%s|'", name);
    platform::UniquePipe pipe(popen(command.c_str(), "r"));
    char out[256] = {};
    std::fread(out, 1, sizeof out - 1, pipe.get());
    EXPECT_EQ(std::string(out), std::string("--eq|") + name + "|");
  }
}

TEST_F(BackupStepTest, CrontabSchedulesBecomeTasks) {
  CronDaemon cron(root_);
  root_.Write(VEMO_LOCAL_BKP_CONF,
              "[daily]\n\tbkp_folders=\"/photo\"\n[nocron]\n\tbkp_folders=\"/video\"\n"
              "[odd]\n\tbkp_folders=\"/odd\"\n");
  root_.Write(VEMO_NET_BKP_CONF, "[weekly]\n\tbkp_folders=\"/docs\"\n");
  root_.Write(VEMO_S3_BKP_CONF, "[cloud]\n\tbkp_folders=\"/music\"\n");
  root_.Write(VEMO_LUN_BKP_CONF,
              "[lunnet]\n\tbkp_ip=\"10.0.0.5\"\n\tbkp_server=\"\"\n"
              "[lunlocal]\n\tbkp_ip=\"\"\n\tbkp_server=\"\"\n");
  const std::string kOdd = "0\t1,2,3\t*\t*\t*\troot\t/usr/vemo/bin/vemolocalbkp -a \"odd\"\n";
  root_.Write(kCrontab,
              "SHELL=/bin/sh\n"
              "0\t3\t*\t*\t*\troot\t/usr/vemo/bin/vemolocalbkp -a \"daily\"\n" +
                  kOdd +
                  "30\t8-20/4\t*\t*\t1,5\troot\t/usr/vemo/bin/vemonetbkp -a \"weekly\"\n"
                  "15\t2\t*\t*\t0\troot\t/usr/vemo/bin/vemonetbkps3 --s3add \"cloud\"\n"
                  "45\t1\t*\t*\t6\troot\t/usr/vemo/bin/vemolunbkp --eq \"lunnet\"\n");
  EXPECT_EQ(UpdateBackupSchedTasks(), 0);
  EXPECT_EQ(TakeLog(), "err\tVEMOScheduleGet(N): hour field format error. : 1,2,3\n");
  EXPECT_TRUE(cron.Reloaded());

  // A job without a crontab line, or with a line the crontab reader refuses, keeps it
  // and gets no task.
  EXPECT_EQ(root_.Read(VEMO_LOCAL_BKP_CONF),
            "[daily]\n\tbkp_folders=\"/photo\"\n\tschedule_id=\"1\"\n"
            "[nocron]\n\tbkp_folders=\"/video\"\n\tschedule_id=\"-1\"\n"
            "[odd]\n\tbkp_folders=\"/odd\"\n\tschedule_id=\"-1\"\n");
  EXPECT_EQ(root_.Read(VEMO_NET_BKP_CONF),
            "[weekly]\n\tbkp_folders=\"/docs\"\n\tschedule_id=\"2\"\n");
  EXPECT_EQ(root_.Read(VEMO_S3_BKP_CONF),
            "[cloud]\n\tbkp_folders=\"/music\"\n\tschedule_id=\"3\"\n");
  // A LUN job with an address is a network job.
  EXPECT_EQ(root_.Read(VEMO_LUN_BKP_CONF),
            "[lunnet]\n\tschedule_id=\"4\"\n\tbkp_ip=\"10.0.0.5\"\n\tbkp_server=\"\"\n"
            "\tdest_type=\"1\"\n"
            "[lunlocal]\n\tschedule_id=\"-1\"\n\tbkp_ip=\"\"\n\tbkp_server=\"\"\n"
            "\tdest_type=\"0\"\n");
  EXPECT_THAT(root_.Read(kCrontab), HasSubstr(kOdd));
  EXPECT_THAT(root_.Read(kCrontab), Not(HasSubstr("\"daily\"")));

  // Every day a week is still a weekly task.
  EXPECT_EQ(StoredTask(1), BackupTask(1, "daily", "LocalBackup", "#tree:leaf_usbbkp#", "1111111",
                                      "run hour=3\nrun min=0\nrepeat hour=0\nlast work hour=3",
                                      "/usr/vemo/bin/vemolocalbkp -a \"daily\""));
  EXPECT_EQ(StoredTask(2),
            BackupTask(2, "weekly", "NetBackup", "#netbackup:netbkp_subject#", "0100010",
                       "run hour=8\nrun min=30\nrepeat hour=4\nlast work hour=20",
                       "/usr/vemo/bin/vemonetbkp -a \"weekly\""));
  EXPECT_EQ(StoredTask(3),
            BackupTask(3, "cloud", "S3Backup", "#netbackup:netbkp_s3_main_subject#", "1000000",
                       "run hour=2\nrun min=15\nrepeat hour=0\nlast work hour=2",
                       "/usr/vemo/bin/vemonetbkps3 --s3add \"cloud\""));
  EXPECT_EQ(StoredTask(4), BackupTask(4, "lunnet", "LUNBackup", "#lunbkp:net_lunbkp#", "0000001",
                                      "run hour=1\nrun min=45\nrepeat hour=0\nlast work hour=1",
                                      "/usr/vemo/bin/vemolunbkp --eq \"lunnet\""));
  EXPECT_EQ(root_.Read("/tmp/scheduled_tasks"), root_.Read("/usr/vemo/etc/scheduled_tasks"));
  const std::string store = root_.Read("/tmp/scheduled_tasks");
  TakeLog();

  // A second run finds no crontab line: the converted jobs keep their tasks' IDs.
  const std::string jobs = root_.Read(VEMO_LOCAL_BKP_CONF);
  EXPECT_THAT(jobs, HasSubstr("[daily]\n\tbkp_folders=\"/photo\"\n\tschedule_id=\"1\"\n"));
  EXPECT_EQ(UpdateBackupSchedTasks(), 0);
  EXPECT_EQ(root_.Read(VEMO_LOCAL_BKP_CONF), jobs);
  EXPECT_EQ(root_.Read("/tmp/scheduled_tasks"), store);
}

TEST_F(BackupStepTest, BackupTasksGetTheirToolsCommands) {
  root_.Write(kCrontab,
              "0\t3\t*\t*\t*\troot\t/usr/vemo/bin/vemolocalbkp -a \"daily\"\n"
              "0\t4\t*\t*\t*\troot\t/usr/vemo/bin/vemolunbkp --eq \"lun\"\n");
  root_.Write(VEMO_LOCAL_BKP_CONF, "[daily]\n\tbkp_folders=\"/photo\"\n");
  root_.Write(VEMO_LUN_BKP_CONF, "[lun]\n\tbkp_server=\"nas2\"\n");
  ASSERT_EQ(UpdateBackupSchedTasks(), 0);
  // The stored tasks run an older command, one at a time.
  for (long id : {1, 2}) {
    schedule::TaskHandle task(VEMOSchedTaskAlloc());
    ASSERT_EQ(VEMOSchedTaskLoad(id, task.get()), 0);
    VEMOSchedTaskSetCmd(task.get(), "/usr/vemo/bin/oldbkp");
    VEMOSchedTaskSetCanRunAppSameTime(task.get(), 0);
    VEMOSchedTaskSetCanRunTaskSameTime(task.get(), 0);
    ASSERT_EQ(VEMOSchedTaskSave(task.get()), 0);
  }
  root_.Write(VEMO_LOCAL_BKP_CONF,
              "[daily]\n\tschedule_id=\"1\"\n[none]\n\tschedule_id=\"-1\"\n"
              "[text]\n\tschedule_id=\"x\"\n");
  root_.Write(VEMO_NET_BKP_CONF, "[gone]\n\tschedule_id=\"7\"\n");
  TakeLog();
  EXPECT_EQ(UpdateBackupSchedSetting(), 0);
  // A job whose task is gone stops its file's walk; the other files go on.
  EXPECT_EQ(TakeLog(),
            "err\tsched_task_get_by_id:N No get_by_id backend is found for task [7] \n"
            "err\tsched_task_load:N get task failed. [7] [0x2000 sched_task_get_by_id:N]\n"
            "err\tupdater_lib:N Failed to load schedule.\n"
            "err\tupdater_lib:N UpdateBackupSchedSetting() failed, network backup.\n");
  for (long id : {1, 2}) {
    EXPECT_THAT(StoredTask(id), HasSubstr("can run app same time=1\ncan run task same time=1\n"));
  }
  EXPECT_THAT(StoredTask(1), HasSubstr("cmd=/usr/vemo/bin/vemolocalbkp -a \"daily\"\n"));
  EXPECT_THAT(StoredTask(2), HasSubstr("cmd=/usr/vemo/bin/vemolunbkp --eq \"lun\"\n"));
  EXPECT_EQ(StoredTask(3), "");
}

using BackupFlowTest = MigrationRunTest;

// An older build wrote a job's name into its crontab line as it stands.
TEST_F(BackupFlowTest, JobNamesHoldingShellCharactersKeepTheirSchedules) {
  const std::string kName = "a\\b \"c\" $d `e`";
  const std::string kJob = "[" + kName + "]\n\tbkp_folders=\"/photo\"\n";
  root_.Write(VEMO_LOCAL_BKP_CONF, kJob);
  root_.Write(kCrontab, "SHELL=/bin/sh\n0\t3\t*\t*\t1\troot\t/usr/vemo/bin/vemolocalbkp -a \"" +
                            kName + "\"\n");
  std::map<std::string, std::string> expected = ApplianceFiles(root_);
  expected[VEMO_LOCAL_BKP_CONF] = kJob + "\tschedule_id=\"1\"\n";
  expected[kCrontab] = "SHELL=/bin/sh\n0\t3\t*\t*\t1\troot\t/tmp/vemoschedtask --run id=1\n";
  for (int boot = 0; boot < 2; ++boot) {
    SCOPED_TRACE(boot);
    EXPECT_EQ(Migrate("before_service_start", 3187), 0) << StepLog();
    std::map<std::string, std::string> files = ApplianceFiles(root_);
    for (const char* run_file : {"/old/VERSION", "/var/log/vemoupdate.log"}) {
      files.erase(run_file);
    }
    EXPECT_EQ(files.erase("/usr/vemo/etc/scheduled_tasks"), 1u);
    EXPECT_EQ(files, expected);
    EXPECT_EQ(root_.Read("/tmp/scheduled_tasks"), root_.Read("/usr/vemo/etc/scheduled_tasks"));
    // The task's command hands the tool the name as it is.
    ScopedSimulation sim(root_);
    EXPECT_EQ(StoredTask(1),
              BackupTask(1, kName, "LocalBackup", "#tree:leaf_usbbkp#", "0100000",
                         "run hour=3\nrun min=0\nrepeat hour=0\nlast work hour=3",
                         "/usr/vemo/bin/vemolocalbkp -a \"a\\\\b \\\"c\\\" \\$d \\`e\\`\""));
    EXPECT_EQ(StoredTask(2), "");
  }
}

// The stored section of the SMART test task of "/dev/sda", number 1.
constexpr char kSmartSection[] =
    "[1]\ncan delete from ui=1\ncan run app same time=1\nid=1\nrun hour=3\nweek=1111111\n"
    "type=daily\naction=\"#smart:smart_desc_quick_sel#\"\nstart month=0\nstate=enabled\n"
    "last work hour=3\ncan edit owner=0\napp name=#smart:smart_toolbar_smart_test#\n"
    "start day=0\nname=Test on disk 1\nowner=0\ncan edit from ui=1\nsimple edit form=0\n"
    "can run task same time=0\nedit form=\nrepeat hour=0\napp=VEMO.VDS.TaskScheduler.SMART\n"
    "app args={\"selected_disks\":\"/dev/sda\",\"test_range\":\"sel\",\"test_style\":\"quick\"}\n"
    "start year=0\n"
    "cmd=L3Vzci92ZW1vL2Jpbi92ZW1vX3NtYXJ0X3Rlc3QgLS10eXBlPXF1aWNrIC0tZGlzaz1zZWwgL2Rldi9zZGE=\n"
    "can run from ui=1\nrun min=15\ncan edit name=1\n"
    "edit dialog=VEMO.VDS.TaskScheduler.EditDialog\nlistable=1\n";

// The stored section of the local backup job "daily", number `id`.
std::string BackupSection(int id) {
  const std::string n = std::to_string(id);
  return "[" + n + "]\ncan delete from ui=1\ncan run app same time=1\nid=" + n +
         "\nrun hour=3\nweek=1111111\ntype=weekly\naction=#tree:leaf_usbbkp#\nstart month=0\n"
         "state=enabled\nlast work hour=3\ncan edit owner=0\napp name=#backup:app_name#\n"
         "start day=0\nname=daily\nowner=0\ncan edit from ui=1\nsimple edit form=0\n"
         "can run task same time=1\nedit form=\nrepeat hour=0\n"
         "app=VEMO.VDS.BackupApp.LocalBackup\napp args=\nstart year=0\n"
         "cmd=L3Vzci92ZW1vL2Jpbi92ZW1vbG9jYWxia3AgLWEgImRhaWx5Ig==\ncan run from ui=0\n"
         "run min=0\ncan edit name=0\nedit dialog=VEMO.VDS.TaskScheduler.EditDialog\n"
         "listable=1\n";
}

// The configuration flow of an appliance whose schedules an older build wrote.
class ScheduleMigrationFlowTest : public ::testing::Test {
 protected:
  static constexpr char kBackupLine[] =
      "0\t3\t*\t*\t*\troot\t/usr/vemo/bin/vemolocalbkp -a \"daily\"\n";
  static constexpr char kSmartctlLine[] =
      "15\t3\t*\t*\t*\troot\t/usr/vemo/bin/smartctl -t short /dev/sda\n";
  static constexpr char kSmartFile[] = "/dev/sda\tquick\t7f\t3:15\n";

  // A new root holding the older build's files, with a zone to apply at every boot.
  void MakeOldAppliance() {
    root_ = std::make_unique<TempRoot>();
    WriteBaseline(*root_);
    root_->Write(VEMO_LOCAL_BKP_CONF, "[daily]\n\tbkp_shares=\"photo,video\"\n\tdest=\"usb1\"\n");
    root_->Write(kCrontab, std::string("SHELL=/bin/sh\n") + kBackupLine + kSmartctlLine +
                               "0\t23\t*\t*\t1,2,3,4,5\troot\t/sbin/poweroff\n");
    root_->Write(VEMO_SMART_TASKS_FILE, kSmartFile);
    root_->Write("/etc/vemoinfo.conf", "maxlanport=\"1\"\ntimezone=\"Taipei\"\n");
    root_->Write("/usr/share/zoneinfo/Timezone/Taipei", "TZif2 Taipei\n");
    root_->MakeDir("/etc/sysconfig");
    root_->Write("/.sim.conf", "now=2024-07-01 06:30\n");
    root_->MakeDir("/tmp");
  }

  // A network job whose task, stored by an earlier boot, runs an older command.
  static constexpr char kOldNetTask[] =
      "\n[1]\nid=1\nname=weekly\nrun hour=2\nrun min=0\nstate=enabled\ntype=weekly\n"
      "week=0000001\napp=VEMO.VDS.BackupApp.NetBackup\napp name=#backup:app_name#\n"
      "action=#netbackup:netbkp_subject#\ncan run task same time=0\n"
      "cmd=L3Vzci92ZW1vL2Jpbi9vbGRia3A=\n";
  void AddNetJobWithTask() {
    root_->Write(VEMO_NET_BKP_CONF, "[weekly]\n\tschedule_id=\"1\"\n");
    root_->Write("/tmp/scheduled_tasks", kOldNetTask);
    root_->Write("/usr/vemo/etc/scheduled_tasks", kOldNetTask);
  }

  // The files the steps touch ("(missing)" for a file that does not exist).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const char* path : {VEMO_LOCAL_BKP_CONF, kCrontab, VEMO_SMART_TASKS_FILE,
                             "/tmp/scheduled_tasks", "/usr/vemo/etc/scheduled_tasks"}) {
      files[path] = root_->Exists(path) ? root_->Read(path) : "(missing)";
    }
    return files;
  }

  // What a run at "before_service_start" for the installed build `build` leaves, on the
  // first boot and on the next ones alike.
  static std::map<std::string, std::string> Expected(unsigned build) {
    const bool smart = build <= 3134;
    const int backup_id = smart ? 2 : 1;
    const std::string id = std::to_string(backup_id);
    std::string job = "[daily]\n\tbkp_shares=\"photo,video\"\n\tdest=\"usb1\"\n";
    if (build <= 2173) {
      job = "[daily]\n\tbkp_folders=\"/photo:/video\"\n\tdest=\"usb1\"\n\tschedule_id=\"" + id +
            "\"\n";
    } else if (build <= 3187) {
      job =
          "[daily]\n\tdest=\"usb1\"\n\tschedule_id=\"" + id + "\"\n\tbkp_shares=\"photo,video\"\n";
    }
    std::string crontab = "SHELL=/bin/sh\n";
    crontab += build > 3187 ? kBackupLine : "";
    crontab += smart ? "" : kSmartctlLine;
    crontab +=
        std::string("0\t23\t*\t*\t1,2,3,4,5\troot\t") +
        (build <= 3174 ? "/usr/vemo/bin/vemo_poweroff_feasible_check\n" : "/sbin/poweroff\n");
    crontab += smart ? "15\t3\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=1\n" : "";
    if (build <= 3187) {
      crontab += "0\t3\t*\t*\t0,1,2,3,4,5,6\troot\t/tmp/vemoschedtask --run id=" +
                 std::to_string(backup_id) + "\n";
    }
    const std::string store =
        build <= 3187 ? "\n" + std::string(smart ? kSmartSection : "") + BackupSection(backup_id)
                      : "(missing)";
    return {
        {VEMO_LOCAL_BKP_CONF, job},
        {kCrontab, crontab},
        {VEMO_SMART_TASKS_FILE, smart ? "(missing)" : kSmartFile},
        {"/tmp/scheduled_tasks", store},
        {"/usr/vemo/etc/scheduled_tasks", store},
    };
  }

  // Runs "updater -c before_service_start -p /old/VERSION" for the installed build and
  // returns its exit status.
  int RunConfig(unsigned build) {
    root_->Write("/old/VERSION", "buildnumber=\"" + std::to_string(build) + "\"\n");
    const int status =
        root_
            ->Run(UPDATER_BINARY, {"-c", "before_service_start", "-p", "/old/VERSION"}, {"TZ=UTC0"})
            .exit_status;
    fs::remove_all(root_->Host("/old"));
    return status;
  }

  std::unique_ptr<TempRoot> root_;
};

TEST_F(ScheduleMigrationFlowTest, EachRowRunsUpToItsBuildAndAgainOnTheNextBoot) {
  // Each row's build and the next one.
  for (unsigned build : {2173u, 2174u, 3134u, 3135u, 3174u, 3175u, 3187u, 3188u, 3202u, 3203u}) {
    SCOPED_TRACE(build);
    MakeOldAppliance();
    {
      CronDaemon cron(*root_);
      EXPECT_EQ(RunConfig(build), 0) << root_->Syslog();
      EXPECT_EQ(Files(), Expected(build));
      EXPECT_EQ(cron.Reloaded(), build <= 3187);
    }
    // The next boot finds no crontab line left for the job, which keeps its task; the
    // task's command is saved again, unchanged.
    CronDaemon cron(*root_);
    EXPECT_EQ(RunConfig(build), 0);
    EXPECT_EQ(Files(), Expected(build));
    EXPECT_EQ(cron.Reloaded(), build <= 3187);
  }
}

// A boot cut just after a step stored a task, before its old schedule went: the next
// boot, which runs the same rows again, takes that task instead of storing a second one
// and ends as an uninterrupted boot does.
TEST_F(ScheduleMigrationFlowTest, ABootCutAfterATaskWasStoredEndsAsOneBoot) {
  const struct {
    const char* name;
    unsigned build;
    std::string store;
    std::string task_line;
  } cases[] = {
      // The backup job's task, before the job named it and its crontab line went.
      {"backup job", 3187, "\n" + BackupSection(1),
       "0\t3\t*\t*\t0,1,2,3,4,5,6\troot\t/tmp/vemoschedtask --run id=1\n"},
      // The SMART test's task, before its file and the smartctl line went.
      {"SMART test", 3134, std::string("\n") + kSmartSection,
       "15\t3\t*\t*\t*\troot\t/tmp/vemoschedtask --run id=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeOldAppliance();
    root_->Write(kCrontab, root_->Read(kCrontab) + c.task_line);
    // The boot after the power cut puts the persistent store back into "/tmp".
    root_->Write("/usr/vemo/etc/scheduled_tasks", c.store);
    root_->Write("/tmp/scheduled_tasks", c.store);
    EXPECT_EQ(RunConfig(c.build), 0) << root_->Syslog();
    EXPECT_EQ(Files(), Expected(c.build));
  }
}

TEST_F(ScheduleMigrationFlowTest, SmartLinesAtNoTimeOfDayStayForTheNextBoot) {
  const std::string kFirst = "/dev/sdb\tquick\t7f\t24:00\n";
  const std::string kLast = "/dev/sdc\textended\t1\t5:60\n";
  MakeOldAppliance();
  root_->Write(VEMO_SMART_TASKS_FILE, kFirst + kSmartFile + kLast);
  // The lines that can be converted are; the step fails at every boot while the others
  // stay.
  for (int boot = 0; boot < 2; ++boot) {
    SCOPED_TRACE(boot);
    EXPECT_EQ(RunConfig(3134), 255);
    std::map<std::string, std::string> expected = Expected(3134);
    expected[VEMO_SMART_TASKS_FILE] = kFirst + kLast;
    EXPECT_EQ(Files(), expected);
    EXPECT_THAT(root_->Syslog(),
                HasSubstr("The SMART test of /dev/sdb at hour 24 minute 0 is at no "
                          "time of day; its line stays in /usr/vemo/etc/smarttasks.info"));
    EXPECT_THAT(root_->Syslog(),
                HasSubstr("The SMART test of /dev/sdc at hour 5 minute 60 is at no "
                          "time of day; its line stays in /usr/vemo/etc/smarttasks.info"));
    fs::remove(root_->syslog_file());
  }
}

TEST_F(ScheduleMigrationFlowTest, AnUnreadableSmartFileStays) {
  MakeOldAppliance();
  // The rest goes on as for a build without SMART schedules; the file and the old lines
  // stay for a boot that can read it.
  std::map<std::string, std::string> expected = Expected(3135);
  EXPECT_EQ(expected[VEMO_SMART_TASKS_FILE], kSmartFile);
  EXPECT_EQ(WithUnreadableFile(*root_, VEMO_SMART_TASKS_FILE, [this] { return RunConfig(3134); }),
            255);
  chmod(root_->Host(VEMO_SMART_TASKS_FILE).c_str(), 0644);
  EXPECT_EQ(Files(), expected);
  EXPECT_THAT(root_->Syslog(), HasSubstr("/usr/vemo/etc/smarttasks.info, it stays for the next "
                                         "boot [Permission denied]"));
}

// Editing a task at boot asks the "task_edit" plug-ins for their version: one that does
// not answer holds up the boot no longer than a plug-in may run.
TEST_F(ScheduleMigrationFlowTest, APlugInThatDoesNotAnswerDoesNotHoldUpTheBoot) {
  MakeOldAppliance();
  AddNetJobWithTask();
  root_->Write("/usr/libexec/task_edit/hung", "#!/bin/sh\nsleep 30\necho 1.0\n", 0755);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunConfig(3202), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // The task was edited all the same.
  EXPECT_THAT(root_->Read("/tmp/scheduled_tasks"),
              HasSubstr("\ncmd=L3Vzci92ZW1vL2Jpbi92ZW1vbmV0YmtwIC1hICJ3ZWVrbHki\n"));
  EXPECT_THAT(root_->Syslog(), HasSubstr("err\tplugin_init:N Plugin /usr/libexec/task_edit/hung "
                                         "did not answer --sdk-mod-ver within 2 seconds, "
                                         "skipped\n"));
}

TEST_F(ScheduleMigrationFlowTest, BackupTasksGetTheirToolsCommandsUpTo3202) {
  for (unsigned build : {3202u, 3203u}) {
    SCOPED_TRACE(build);
    MakeOldAppliance();
    AddNetJobWithTask();
    EXPECT_EQ(RunConfig(build), 0) << root_->Syslog();
    const std::string store = root_->Read("/tmp/scheduled_tasks");
    EXPECT_EQ(root_->Read("/usr/vemo/etc/scheduled_tasks"), store);
    if (build == 3203) {
      EXPECT_EQ(store, kOldNetTask);
      continue;
    }
    // "/usr/vemo/bin/vemonetbkp -a \"weekly\"" in Base64, and the task may run again
    // while it runs.
    EXPECT_THAT(store, HasSubstr("\ncmd=L3Vzci92ZW1vL2Jpbi92ZW1vbmV0YmtwIC1hICJ3ZWVrbHki\n"));
    EXPECT_THAT(store, HasSubstr("\ncan run task same time=1\n"));
    EXPECT_THAT(store, HasSubstr("\ncan run app same time=1\n"));
  }
}

}  // namespace
}  // namespace vemo::testing
