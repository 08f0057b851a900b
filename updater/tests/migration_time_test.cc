// The time zone and NTP steps: the zone operations and each step's edge cases run in the
// process against a simulated root; the updater's configuration flow runs as the
// appliance's boot runs it, with the process's TZ and the simulation's clock set, and
// its files are compared byte for byte.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/key_value.h"
#include "migration/time/time_steps.h"
#include "migration/time/time_zone.h"
#include "migration_run_fixture.h"
#include "step_fixture.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A zone with daylight saving time and one without, as POSIX TZ texts (no zone data
// needed on the host).
constexpr char kDaylightTz[] = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr char kPlainTz[] = "UTC0";

constexpr char kAmsterdamData[] = "TZif2 Amsterdam\x01\x02 data\n";
constexpr char kTaipeiData[] = "TZif2 Taipei\n";

// Writes the zone directory with two zones and the short forms of one of them.
void WriteZones(const TempRoot& root) {
  root.Write("/usr/share/zoneinfo/Timezone/Amsterdam", kAmsterdamData);
  root.Write("/usr/share/zoneinfo/Timezone/Taipei", kTaipeiData);
  root.Write(VEMO_ZONE_LIST, "Amsterdam=\"CET-1CEST,M3.5.0,M10.5.0/3\"\n");
}

using TimeStepTest = StepTest;

TEST_F(TimeStepTest, ZoneGetReportsTheSizeItNeeds) {
  root_.Write(VEMO_INFO_FILE, "timezone=\"Amsterdam\"\n");
  char szZone[16] = {};
  int needed = 0;
  EXPECT_EQ(VEMOZoneGet(nullptr, 0, &needed), 0);
  EXPECT_EQ(needed, 10);
  EXPECT_EQ(VEMOZoneGet(szZone, 9, &needed), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(needed, 10);
  EXPECT_STREQ(szZone, "");
  EXPECT_EQ(VEMOZoneGet(szZone, 10, &needed), 0);
  EXPECT_STREQ(szZone, "Amsterdam");

  root_.Write(VEMO_INFO_FILE, "ntpdate_server=\"pool.ntp.org\"\n");
  EXPECT_EQ(VEMOZoneGet(szZone, sizeof szZone, &needed), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
}

TEST_F(TimeStepTest, ZoneSetWritesEveryZoneFile) {
  WriteZones(root_);
  root_.Write(VEMO_INFO_FILE, "timezone=\"Taipei\"\nhostname=\"nas\"\n");
  root_.Write(VEMO_TZ_FILE, "CST-8\n");
  root_.Write(VEMO_CLOCK_FILE, "ZONE=Timezone/Taipei\nUTC=false\nARC=false\n");
  root_.Write(VEMO_LOCALTIME, kTaipeiData, 0644);
  // A reader holding the old zone file keeps it whole: the new one is renamed into place.
  fs::create_hard_link(root_.Host(VEMO_LOCALTIME), root_.Host("/held_localtime"));

  const struct {
    const char* tz;
    const char* clock;
  } cases[] = {
      {kDaylightTz, "ZONE=Timezone/Amsterdam\nUTC=true\nARC=false\n"},
      {kPlainTz, "ZONE=Timezone/Amsterdam\nUTC=false\nARC=false\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedTimeZone tz(c.tz);
    EXPECT_EQ(VEMOZoneSet("Amsterdam"), 1);
    EXPECT_EQ(root_.Read(VEMO_LOCALTIME), kAmsterdamData);
    EXPECT_EQ(root_.Read(VEMO_TZ_FILE), "CET-1CEST,M3.5.0,M10.5.0/3\n");
    EXPECT_EQ(root_.Read(VEMO_CLOCK_FILE), c.clock);
    EXPECT_EQ(root_.Read(VEMO_INFO_FILE), "timezone=\"Amsterdam\"\nhostname=\"nas\"\n");
    EXPECT_EQ(TakeLog(), "");
  }
  EXPECT_EQ(root_.Read("/held_localtime"), kTaipeiData);

  // A zone without a short form leaves "/etc/TZ" as it is.
  ScopedTimeZone tz(kPlainTz);
  EXPECT_EQ(VEMOZoneSet("Taipei"), 1);
  EXPECT_EQ(root_.Read(VEMO_LOCALTIME), kTaipeiData);
  EXPECT_EQ(root_.Read(VEMO_TZ_FILE), "CET-1CEST,M3.5.0,M10.5.0/3\n");
  EXPECT_EQ(root_.Read(VEMO_CLOCK_FILE), "ZONE=Timezone/Taipei\nUTC=false\nARC=false\n");
  EXPECT_EQ(TakeLog(),
            "err\tVEMOZoneSet (N) Failed to get the short zone [Taipei] from "
            "[/usr/share/zoneinfo/Timezone/tzlist]\n");
  // No temporary file is left beside the rewritten files.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(root_.Host("/etc/sysconfig")), fs::directory_iterator()),
      1);
}

TEST_F(TimeStepTest, ZoneFileCopyHasTheModeCpGivesIt) {
  WriteZones(root_);
  ASSERT_EQ(chmod(root_.Host("/usr/share/zoneinfo/Timezone/Amsterdam").c_str(), 0444), 0);
  root_.Write(VEMO_INFO_FILE, "timezone=\"Taipei\"\n");
  root_.MakeDir("/etc/sysconfig");
  ScopedTimeZone tz(kPlainTz);
  // A new copy has the zone file's mode, as cp gives it; a copy there keeps its own.
  EXPECT_EQ(VEMOZoneSet("Amsterdam"), 1);
  struct stat st;
  ASSERT_EQ(stat(root_.Host(VEMO_LOCALTIME).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  ASSERT_EQ(chmod(root_.Host(VEMO_LOCALTIME).c_str(), 0640), 0);
  EXPECT_EQ(VEMOZoneSet("Taipei"), 1);
  EXPECT_EQ(root_.Read(VEMO_LOCALTIME), kTaipeiData);
  ASSERT_EQ(stat(root_.Host(VEMO_LOCALTIME).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TimeStepTest, ZoneSetRefusesNamesOutsideTheZoneDirectory) {
  WriteZones(root_);
  root_.Write("/etc/secret", "not a zone\n");
  root_.Write(VEMO_INFO_FILE, "timezone=\"Taipei\"\n");
  // A zone file whose name holds shell syntax is copied as a file name, never run.
  const std::string kShellName = "Odd\"$(touch ran)\"`touch ran`;touch ran";
  root_.Write("/usr/share/zoneinfo/Timezone/" + kShellName, "odd zone\n");
  root_.MakeDir("/usr/share/zoneinfo/Timezone/Europe");
  root_.MakeDir("/etc/sysconfig");
  const struct {
    const char* zone;
    const char* log;
  } refused[] = {
      {nullptr, "err\tVEMOZoneSet(N): szZone input null\n"},
      {"../../../../etc/secret", "err\tVEMOZoneSet(N): bad zone name [../../../../etc/secret]\n"},
      {"Europe/../Amsterdam", "err\tVEMOZoneSet(N): bad zone name [Europe/../Amsterdam]\n"},
      {"/etc/secret", "err\tVEMOZoneSet(N): bad zone name [/etc/secret]\n"},
      {"Atlantis", "err\tVEMOZoneSet(N): stat [/usr/share/zoneinfo/Timezone/Atlantis] failed\n"},
      {"Europe", "err\tVEMOZoneSet(N): stat [/usr/share/zoneinfo/Timezone/Europe] failed\n"},
      {"", "err\tVEMOZoneSet(N): stat [/usr/share/zoneinfo/Timezone/] failed\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.zone ? c.zone : "NULL");
    EXPECT_EQ(VEMOZoneSet(c.zone), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_FALSE(root_.Exists(VEMO_LOCALTIME));
    EXPECT_FALSE(root_.Exists(VEMO_CLOCK_FILE));
    EXPECT_EQ(root_.Read(VEMO_INFO_FILE), "timezone=\"Taipei\"\n");
  }
  const std::string kLongName(240, 'z');
  EXPECT_EQ(VEMOZoneSet(kLongName.c_str()), -1);
  EXPECT_EQ(TakeLog(), "err\tVEMOZoneSet(N): bad zone name [" + kLongName + "]\n");

  ScopedTimeZone tz(kPlainTz);
  EXPECT_EQ(VEMOZoneSet(kShellName.c_str()), 1);
  EXPECT_EQ(root_.Read(VEMO_LOCALTIME), "odd zone\n");
  EXPECT_EQ(root_.Read(VEMO_CLOCK_FILE),
            "ZONE=Timezone/" + kShellName + "\nUTC=false\nARC=false\n");
  EXPECT_FALSE(root_.Exists("/ran"));
  EXPECT_FALSE(fs::exists("ran"));
}

TEST_F(TimeStepTest, ZoneSetFailsWithoutTheClockDirectory) {
  WriteZones(root_);
  root_.Write(VEMO_INFO_FILE, "timezone=\"Taipei\"\n");
  EXPECT_EQ(VEMOZoneSet("Amsterdam"), -1);
  EXPECT_EQ(TakeLog(), "err\tVEMOZoneSet(N): fopen SZF_CLOCK_TMP failed\n");
  EXPECT_FALSE(root_.Exists(VEMO_CLOCK_FILE));
  // What came before the clock file stays changed.
  EXPECT_EQ(root_.Read(VEMO_LOCALTIME), kAmsterdamData);
  EXPECT_EQ(root_.Read(VEMO_INFO_FILE), "timezone=\"Amsterdam\"\n");
}

TEST_F(TimeStepTest, TimeZoneConfAppliesTheConfiguredZoneAgain) {
  WriteZones(root_);
  root_.MakeDir("/etc/sysconfig");
  ScopedTimeZone tz(kDaylightTz);
  root_.Write(VEMO_INFO_FILE, "timezone=\"Amsterdam\"\n");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(UpdateTimeZoneConf(), 0);
    EXPECT_EQ(root_.Read(VEMO_LOCALTIME), kAmsterdamData);
    EXPECT_EQ(root_.Read(VEMO_TZ_FILE), "CET-1CEST,M3.5.0,M10.5.0/3\n");
    EXPECT_EQ(root_.Read(VEMO_CLOCK_FILE), "ZONE=Timezone/Amsterdam\nUTC=true\nARC=false\n");
    EXPECT_EQ(TakeLog(), "warning\tupdate zoneinfo: Amsterdam\n");
  }

  // A zone that does not exist changes nothing.
  fs::remove_all(root_.Host("/etc"));
  root_.Write(VEMO_INFO_FILE, "timezone=\"Atlantis\"\n");
  EXPECT_EQ(UpdateTimeZoneConf(), -1);
  EXPECT_EQ(TakeLog(),
            "warning\tupdate zoneinfo: Atlantis\n"
            "err\tVEMOZoneSet(N): stat [/usr/share/zoneinfo/Timezone/Atlantis] failed\n"
            "err\tupdater_lib:N set timezone failed\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.Host("/etc")), fs::directory_iterator()), 1);

  // No zone configured, or one longer than the settings reader takes.
  for (const std::string& settings :
       {std::string("hostname=\"nas\"\n"), "timezone=\"" + std::string(300, 'z') + "\"\n"}) {
    root_.Write(VEMO_INFO_FILE, settings);
    EXPECT_EQ(UpdateTimeZoneConf(), -1);
    EXPECT_EQ(TakeLog(), "err\tupdater_lib:N get timezone failed\n");
  }
}

TEST_F(TimeStepTest, NtpSwitchesAreRenamed) {
  const struct {
    int (*step)();
    const char* before;
    const char* after;
    int result;
    const char* log;
  } cases[] = {
      {UpdateNtpToNtpd, "hostname=\"nas\"\nrun_ntpdate=\"yes\"\n",
       "hostname=\"nas\"\nrun_ntpd=\"yes\"\n", 0,
       "err\tupdater_lib:N updater: UpdateNtpToNtpd, err=0\n"},
      {UpdateNtpToNtpd, "hostname=\"nas\"\n", "hostname=\"nas\"\n", 0,
       "err\tupdater_lib:N Failed to get run_ntpdate in /etc/vemoinfo.conf.[0x2000 "
       "file_get_key_value:N]\n"
       "err\tupdater_lib:N updater: UpdateNtpToNtpd, err=0\n"},
      // An existing "run_ntpd" takes the old value in its place.
      {UpdateNtpToNtpd, "run_ntpd=\"no\"\nrun_ntpdate=\"yes\"\n", "run_ntpd=\"yes\"\n", 0,
       "err\tupdater_lib:N updater: UpdateNtpToNtpd, err=0\n"},
      {UpdateNtpdToNtpClient, "run_ntpd=\"yes\"\nhostname=\"nas\"\n",
       "hostname=\"nas\"\nrun_ntp_client=\"yes\"\nrun_ntp_server=\"no\"\n", 0, ""},
      // A second run sets the server switch again.
      {UpdateNtpdToNtpClient, "run_ntp_client=\"yes\"\nrun_ntp_server=\"yes\"\n",
       "run_ntp_client=\"yes\"\nrun_ntp_server=\"no\"\n", 0,
       "err\tupdater_lib:N Failed to get run_ntpd in /etc/vemoinfo.conf. [0x2000 "
       "file_get_key_value:N]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    root_.Write(VEMO_INFO_FILE, c.before);
    EXPECT_EQ(c.step(), c.result);
    EXPECT_EQ(root_.Read(VEMO_INFO_FILE), c.after);
    EXPECT_EQ(TakeLog(), c.log);
  }
}

TEST_F(TimeStepTest, NtpConfKeepsOnePreferredServerAtTheEnd) {
  const std::string kLong = "server " + std::string(193, 'n') + ".example";
  const struct {
    const char* name;
    std::string before;
    std::string after;
    std::string log;
  } cases[] = {
      {"no prefer",
       "driftfile /var/lib/ntp/drift\nserver 10.0.0.1 iburst\nserver 10.0.0.2\n"
       "restrict default nomodify\nlogfile /var/log/ntp.log\nfudge 127.127.1.0 stratum 10\n"
       "includefile /etc/ntp.conf.pool\n",
       "restrict default nomodify\nserver 10.0.0.1 iburst prefer\n", ""},
      {"a preferred server", "server 10.0.0.1\nserver 10.0.0.2 prefer\nserver 10.0.0.3\n",
       "server 10.0.0.2 prefer\n", ""},
      {"a preferred peer", "peer 10.0.0.9 prefer\nserver 10.0.0.1\nrestrict default\n",
       "peer 10.0.0.9 prefer\nrestrict default\n", ""},
      {"no server", "restrict default nomodify\n",
       "restrict default nomodify\nserver 127.127.1.0 prefer\n", ""},
      {"only comments", "# server 10.0.0.1\n; server 10.0.0.2\n",
       "# server 10.0.0.1\n; server 10.0.0.2\nserver 127.127.1.0 prefer\n", ""},
      {"a commented server", "#server 10.0.0.1 prefer\nserver 10.0.0.3\n",
       "#server 10.0.0.1 prefer\nserver 10.0.0.3 prefer\n", ""},
      // The mark goes before the carriage return of a line.
      {"CR LF", "driftfile /x\r\nserver 10.0.0.1\r\nserver 10.0.0.2\r\n",
       "server 10.0.0.1 prefer\r\n", ""},
      // A server line longer than the line buffer cannot be read: the servers stay.
      {"a 200-character server line", "driftfile /x\n" + kLong + "\nserver 10.0.0.2\n",
       kLong + "\nserver 10.0.0.2\n",
       "err\tupdater_lib:N Failed to get server line in /etc/ntp.conf.[0x0100 "
       "updater_lib:N]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_.Write(VEMO_NTP_CONF, c.before);
    root_.Write("/etc/ntp.conf.pool", "server 0.pool.ntp.org\n");
    EXPECT_EQ(UpdateNtpConf(), 0);
    EXPECT_EQ(root_.Read(VEMO_NTP_CONF), c.after);
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_FALSE(root_.Exists("/etc/ntp.conf.pool"));
    // A second run leaves the file as it is.
    EXPECT_EQ(UpdateNtpConf(), 0);
    EXPECT_EQ(root_.Read(VEMO_NTP_CONF), c.after);
    EXPECT_EQ(TakeLog(), c.log);
  }
}

// The file is replaced once, whole: a boot cut at any moment of the step finds the old
// file or the new one, and the boot after it keeps the same preferred server. Edited line
// by line, a cut after the first server line went made the next boot prefer the second.
TEST_F(TimeStepTest, NtpConfIsReplacedInOneRewrite) {
  root_.Write(VEMO_NTP_CONF,
              "driftfile /var/lib/ntp/drift\nlogfile /var/log/ntp.log\nserver 0.pool.ntp.org "
              "iburst\nserver 1.pool.ntp.org iburst\nserver 10.0.0.1\nfudge 127.127.1.0\n"
              "includefile /etc/ntp.conf.pool\n");
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, root_.Host("/etc").c_str(), IN_MOVED_TO | IN_MODIFY), 0);
  EXPECT_EQ(UpdateNtpConf(), 0);
  // Every new content that "ntp.conf" took: renamed into place, or written in place.
  int renames = 0;
  int writes = 0;
  alignas(struct inotify_event) char events[16384];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
      if (event->len > 0 && std::string(event->name) == "ntp.conf") {
        ++((event->mask & IN_MOVED_TO) != 0 ? renames : writes);
      }
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
  close(watch);
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(root_.Read(VEMO_NTP_CONF), "server 0.pool.ntp.org iburst prefer\n");
}

TEST_F(TimeStepTest, NtpConfStepRemovesTheNtpdateCrontabLineWithoutNtpConf) {
  root_.Write("/etc/crontab",
              "SHELL=/bin/sh\n0\t3\t*\t*\t*\troot\t/usr/sbin/ntpdate -s pool.ntp.org\n"
              "0\t4\t*\t*\t*\troot\t/usr/bin/other\n");
  root_.Write("/etc/ntp.conf.pool", "server 0.pool.ntp.org\n");
  EXPECT_EQ(UpdateNtpConf(), 0);
  EXPECT_EQ(root_.Read("/etc/crontab"), "SHELL=/bin/sh\n0\t4\t*\t*\t*\troot\t/usr/bin/other\n");
  EXPECT_FALSE(root_.Exists(VEMO_NTP_CONF));
  EXPECT_TRUE(root_.Exists("/etc/ntp.conf.pool"));
  EXPECT_EQ(TakeLog(), "");
}

// The configuration flow of an appliance whose configuration an older build wrote.
class TimeMigrationFlowTest : public ::testing::Test {
 protected:
  static constexpr char kOldSettings[] =
      "maxlanport=\"1\"\nhostname=\"nas\"\ntimezone=\"Amsterdam\"\nrun_ntpdate=\"yes\"\n";
  static constexpr char kOldNtpConf[] =
      "driftfile /var/lib/ntp/drift\nserver 10.0.0.1 iburst\nserver 10.0.0.2\n"
      "restrict default nomodify\n";
  static constexpr char kOldCrontab[] =
      "SHELL=/bin/sh\n0\t3\t*\t*\t*\troot\t/usr/sbin/ntpdate -s pool.ntp.org\n";

  // A new root holding the older build's files.
  void MakeOldAppliance() {
    root_ = std::make_unique<TempRoot>();
    WriteBaseline(*root_);
    WriteZones(*root_);
    root_->Write(VEMO_INFO_FILE, kOldSettings);
    root_->Write(VEMO_TZ_FILE, "CST-8\n");
    root_->Write(VEMO_CLOCK_FILE, "ZONE=Timezone/Taipei\nUTC=false\nARC=false\n");
    root_->Write(VEMO_LOCALTIME, kTaipeiData);
    root_->Write(VEMO_NTP_CONF, kOldNtpConf);
    root_->Write("/etc/crontab", kOldCrontab);
    root_->Write("/.sim.conf", "now=2024-07-01 06:30\n");
    root_->MakeDir("/tmp");
  }

  // The files the steps touch.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const char* path : {VEMO_INFO_FILE, VEMO_TZ_FILE, VEMO_CLOCK_FILE, VEMO_LOCALTIME,
                             VEMO_NTP_CONF, "/etc/crontab"}) {
      files[path] = root_->Exists(path) ? root_->Read(path) : "(missing)";
    }
    return files;
  }

  // What the runs at "before_service_start" for the installed build `build` leave.
  static std::map<std::string, std::string> Expected(unsigned build) {
    std::string settings = kOldSettings;
    if (build <= 2520) {
      settings =
          "maxlanport=\"1\"\nhostname=\"nas\"\ntimezone=\"Amsterdam\"\nrun_ntp_client=\"yes\"\n";
    }
    if (build <= 2615) {
      settings += "run_ntp_server=\"no\"\n";
    }
    return {
        {VEMO_INFO_FILE, settings},
        {VEMO_TZ_FILE, "CET-1CEST,M3.5.0,M10.5.0/3\n"},
        {VEMO_CLOCK_FILE, "ZONE=Timezone/Amsterdam\nUTC=true\nARC=false\n"},
        {VEMO_LOCALTIME, kAmsterdamData},
        {VEMO_NTP_CONF, build <= 3199 ? "restrict default nomodify\nserver 10.0.0.1 iburst prefer\n"
                                      : kOldNtpConf},
        {"/etc/crontab", build <= 3199 ? "SHELL=/bin/sh\n" : kOldCrontab},
    };
  }

  // Runs "updater -c EVENT -p /old/VERSION" for the installed build, in a zone with
  // daylight saving time, and returns its exit status.
  int RunConfig(unsigned build, const std::string& event = "before_service_start") {
    root_->Write("/old/VERSION", "buildnumber=\"" + std::to_string(build) + "\"\n");
    const int status = root_
                           ->Run(UPDATER_BINARY, {"-c", event, "-p", "/old/VERSION"},
                                 {std::string("TZ=") + kDaylightTz})
                           .exit_status;
    fs::remove_all(root_->Host("/old"));
    return status;
  }

  std::unique_ptr<TempRoot> root_;
};

TEST_F(TimeMigrationFlowTest, EachRowRunsUpToItsBuildAndAgainOnTheNextBoot) {
  // Each row's build and the next one; 9999 is newer than every row.
  for (unsigned build : {2520u, 2521u, 2615u, 2616u, 3199u, 3200u, 9999u}) {
    SCOPED_TRACE(build);
    MakeOldAppliance();
    EXPECT_EQ(RunConfig(build), 0);
    EXPECT_EQ(Files(), Expected(build));
    EXPECT_THAT(root_->Syslog(), HasSubstr("warning\tupdate zoneinfo: Amsterdam\n"));
    // The next boot applies the zone again; the renamed switches stay.
    EXPECT_EQ(RunConfig(build), 0);
    EXPECT_EQ(Files(), Expected(build));
  }
}

TEST_F(TimeMigrationFlowTest, OnlyServiceStartAndAllRunTheSteps) {
  for (const char* event :
       {"before_network_start", "before_space_assemble", "before_scemd_start"}) {
    SCOPED_TRACE(event);
    MakeOldAppliance();
    const auto before = Files();
    EXPECT_EQ(RunConfig(2520, event), 0);
    EXPECT_EQ(Files(), before);
  }
  MakeOldAppliance();
  EXPECT_EQ(RunConfig(2520, "all"), 0);
  EXPECT_EQ(Files(), Expected(2520));
}

TEST_F(TimeMigrationFlowTest, ASwitchWhoseNewKeyCannotBeWrittenStaysForTheNextBoot) {
  // A comment makes the settings file far longer than every other file the run writes;
  // the keys follow it.
  const std::string kComment = "# " + std::string(16384, '-') + "\n";
  const std::string kKeys = "maxlanport=\"1\"\nhostname=\"nas\"\ntimezone=\"Amsterdam\"\n";
  // The settings after the comment (which the steps keep).
  const auto keys = [&] {
    const std::string settings = root_->Read(VEMO_INFO_FILE);
    EXPECT_EQ(settings.rfind(kComment, 0), 0u);
    return settings.substr(std::min(settings.size(), kComment.size()));
  };
  const struct {
    unsigned build;
    const char* old_switch;
    const char* message;
  } cases[] = {
      {2520, "run_ntpdate=\"yes\"\n",
       "err\tupdater_lib:N Failed to add run_ntpd in /etc/vemoinfo.conf.[0x0B00 "},
      {2615, "run_ntpd=\"yes\"\n",
       "err\tupdater_lib:N Failed to add run_ntp_client in /etc/vemoinfo.conf. [0x0B00 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.build);
    MakeOldAppliance();
    const std::string before = kKeys + c.old_switch + "run_ntp_server=\"no\"\n";
    root_->Write(VEMO_INFO_FILE, kComment + before);
    {
      // Room for the settings file as it is, not for one key more.
      ScopedFileSizeLimit limit(kComment.size() + before.size());
      EXPECT_EQ(RunConfig(c.build), 255);
    }
    EXPECT_EQ(keys(), before);
    EXPECT_THAT(root_->Syslog(), HasSubstr(c.message));
    EXPECT_THAT(root_->Syslog(), ::testing::Not(HasSubstr("Failed to remove run_ntp")));
    // With room again, the next boot finishes the change.
    EXPECT_EQ(RunConfig(c.build), 0);
    EXPECT_EQ(keys(), kKeys + "run_ntp_server=\"no\"\nrun_ntp_client=\"yes\"\n");
    std::map<std::string, std::string> expected = Expected(c.build);
    expected.erase(VEMO_INFO_FILE);
    std::map<std::string, std::string> files = Files();
    files.erase(VEMO_INFO_FILE);
    EXPECT_EQ(files, expected);
  }
}

TEST_F(TimeMigrationFlowTest, AZoneThatDoesNotExistFailsTheRunAndChangesNothing) {
  MakeOldAppliance();
  root_->Write(VEMO_INFO_FILE, "timezone=\"Atlantis\"\n");
  const auto before = Files();
  EXPECT_EQ(RunConfig(9999), 255);
  EXPECT_EQ(Files(), before);
  EXPECT_THAT(root_->Syslog(), HasSubstr("err\tupdater_lib:N set timezone failed\n"
                                         "err\tupdater:N failed to update config for version: "
                                         "9999\n"));
}

}  // namespace
}  // namespace vemo::testing
