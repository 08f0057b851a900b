// The migration engine over step tables of the production tables' shape, whose steps
// record that they ran; the event names and version files of UPDTUpdateConfig.
#include "updater/migration.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "migration_run_fixture.h"
#include "test_root.h"

// Every specified step, declared weak: a step that no table of the program names stays
// null, so that the comparison below reports it instead of failing to link.
int UpdateUnlinkManUtil(void) __attribute__((weak));
int UpdateUnlinkOldPHPConf(void) __attribute__((weak));
int UpdateCrondConf(void) __attribute__((weak));
int UpdateTimeZoneConf(void) __attribute__((weak));
int UpdateServerCACertPath(void) __attribute__((weak));
int UpdateBkpConf(void) __attribute__((weak));
int UpdateApacheAltPortConf(void) __attribute__((weak));
int UpdateEventPassCrypt(void) __attribute__((weak));
int UpdateSmbPasswd(void) __attribute__((weak));
int UpdatePackageRcScripts(void) __attribute__((weak));
int UpdateEventPassReCrypt(void) __attribute__((weak));
int UpdateSmsPassReCrypt(void) __attribute__((weak));
int UpdateNtpToNtpd(void) __attribute__((weak));
int UpdateSnmpdConf(void) __attribute__((weak));
int UpdateRecycleBinConf(void) __attribute__((weak));
int BackupMailkeeperOldConf(void) __attribute__((weak));
int UpdateNtpdToNtpClient(void) __attribute__((weak));
int MigrateDomainDns(void) __attribute__((weak));
int UpdateDDNSConf(void) __attribute__((weak));
int UpdateNtpConf(void) __attribute__((weak));
int UpdateSmartTasks(void) __attribute__((weak));
int UpdateGuestNetConf(void) __attribute__((weak));
int UpdateNsswitchConf(void) __attribute__((weak));
int UpdatePowerOffTask(void) __attribute__((weak));
int UpdateTftpFirewallService(void) __attribute__((weak));
int UpdateSmbMaxProtocol(void) __attribute__((weak));
int UpdateBackupSchedTasks(void) __attribute__((weak));
int UpdateBackupSchedSetting(void) __attribute__((weak));
int MigrateSetConfigureToNo(void) __attribute__((weak));
int MigrateNoop(void) __attribute__((weak));
int MigrateCheckInfoMaxLanPort(void) __attribute__((weak));
int MigrateCheckDomainConf(void) __attribute__((weak));
int MigrateCheckWirelessConf(void) __attribute__((weak));
int MigrateCheckSataDeepSleep(void) __attribute__((weak));
int MigrateCheckSmbMaxProtocol(void) __attribute__((weak));

namespace vemo::testing {
namespace {

// Shared by every Step<N>. The MigrationTest constructor empties both vectors, and tests that call
// the engine more than once clear gRan again between calls, so each comparison sees one walk.
std::vector<int> gRan;      // the numbers of the steps that ran, in order
std::vector<int> gFailing;  // the numbers of the steps that fail

// Each N gives a distinct int(void) function, so the number a row records tells which row the
// engine called. The number is recorded before the failure check, so a failing step still shows in
// gRan. The step returns -1 when N is listed in gFailing and 0 otherwise.
template <int N>
int Step() {
  gRan.push_back(N);
  for (int failing : gFailing) {
    if (failing == N) {
      return -1;
    }
  }
  return 0;
}

// Short names for the three events that the rows of both tables carry.
constexpr BootEvent kNet = BOOT_EVENT_BEFORE_NETWORK_START;
constexpr BootEvent kSpace = BOOT_EVENT_BEFORE_SPACE_ASSEMBLE;
constexpr BootEvent kService = BOOT_EVENT_BEFORE_SERVICE_START;

// The builds and events of the production tables, steps numbered by row (the main
// table's rows 1 to 28, the flagged table's 101 to 107).
const MigrationStep kMain[] = {
    {0, Step<1>, kService},     {0, Step<2>, kService},       {0, Step<3>, kService},
    {0, Step<4>, kService},     {2170, Step<5>, kService},    {2173, Step<6>, kService},
    {2177, Step<7>, kService},  {2178, Step<8>, kService},    {2198, Step<9>, kService},
    {2201, Step<10>, kService}, {2205, Step<11>, kService},   {2205, Step<12>, kService},
    {2520, Step<13>, kService}, {2532, Step<14>, kService},   {2534, Step<15>, kService},
    {2558, Step<16>, kService}, {2615, Step<17>, kService},   {2615, Step<18>, kService},
    {2636, Step<19>, kService}, {3199, Step<20>, kService},   {3134, Step<21>, kService},
    {3142, Step<22>, kService}, {3157, Step<23>, kService},   {3174, Step<24>, kService},
    {3174, Step<25>, kService}, {3186, Step<26>, kService},   {3187, Step<27>, kService},
    {3202, Step<28>, kService}, {0, nullptr, BOOT_EVENT_ALL},
};
// Every flagged row has build 0, so only the event and the flagged switch decide whether it runs.
// The nullptr row ends the table as in kMain.
const MigrationStep kFlagged[] = {
    {0, Step<101>, kSpace},   {0, Step<102>, kService},     {0, Step<103>, kNet},
    {0, Step<104>, kSpace},   {0, Step<105>, kNet},         {0, Step<106>, kService},
    {0, Step<107>, kService}, {0, nullptr, BOOT_EVENT_ALL},
};

// Inclusive on both ends: Range(1, 4) gives {1, 2, 3, 4}, and a first above last gives an empty
// vector.
std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) {
    numbers.push_back(n);
  }
  return numbers;
}

// Concatenates the parts in argument order, so Join({Range(1, 4), {28}}) gives {1, 2, 3, 4, 28}.
std::vector<int> Join(std::vector<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

class MigrationTest : public ::testing::Test {
 protected:
  MigrationTest() {
    // Pointing the engine's table pointers at kMain and kFlagged makes UPDTRunSteps and
    // UPDTUpdateConfig walk the recording steps instead of the real ones. The destructor puts the
    // production tables back, so tests without this fixture see them.
    gpMainMigrationSteps = kMain;
    gpFlaggedMigrationSteps = kFlagged;
    gRan.clear();
    gFailing.clear();
  }
  ~MigrationTest() override {
    gpMainMigrationSteps = kMainMigrationSteps;
    gpFlaggedMigrationSteps = kFlaggedMigrationSteps;
  }

  // The captured syslog with the root's path left out.
  std::string Log() const {
    std::string log = root_.Syslog();
    // Erases every occurrence of the root's path, so a message such as failed to get buildnumber
    // from <root>/missing compares as /missing whatever temporary directory the root uses.
    for (size_t at; (at = log.find(root_.root())) != std::string::npos;) {
      log.erase(at, root_.root().size());
    }
    return log;
  }

  // Declared before sim_, so the simulation is built on an existing root and torn down before it.
  TempRoot root_;
  ScopedSimulation sim_{root_};
};

// The cases show the selection rule. A main row runs when its build is 0 or at least the installed
// build and its event matches, and flagged rows run only with flagged nonzero. BOOT_EVENT_ALL
// matches every row, and flagged rows follow the main ones. For build 3135, row 21 (3134) is
// skipped while row 20 (3199) and rows 22 to 28 (3142 and up) run.
TEST_F(MigrationTest, RowsRunByEventBuildAndSwitchInTableOrder) {
  const std::vector<int> kChecks = Range(1, 4);
  struct Case {
    int build;
    int event;
    int flagged;
    std::vector<int> ran;
  } cases[] = {
      {2170, BOOT_EVENT_ALL, 1, Join({Range(1, 28), Range(101, 107)})},
      {2171, BOOT_EVENT_ALL, 0, Join({kChecks, Range(6, 28)})},
      {3202, BOOT_EVENT_BEFORE_SERVICE_START, 0, Join({kChecks, {28}})},
      {3203, BOOT_EVENT_BEFORE_SERVICE_START, 0, kChecks},
      // Row 20 (build 3199) stands before rows of older builds.
      {3199, BOOT_EVENT_BEFORE_SERVICE_START, 0, Join({kChecks, {20, 28}})},
      {3135, BOOT_EVENT_BEFORE_SERVICE_START, 0, Join({kChecks, {20}, Range(22, 28)})},
      {3203, BOOT_EVENT_BEFORE_SERVICE_START, 1, Join({kChecks, {102, 106, 107}})},
      {2000, BOOT_EVENT_BEFORE_NETWORK_START, 1, {103, 105}},
      {2000, BOOT_EVENT_BEFORE_NETWORK_START, 0, {}},
      {2000, BOOT_EVENT_BEFORE_SPACE_ASSEMBLE, 1, {101, 104}},
      {2000, BOOT_EVENT_BEFORE_SCEMD_START, 1, {}},
      // Builds compare unsigned: a negative build is newer than every row.
      {-1, BOOT_EVENT_ALL, 0, kChecks},
  };
  for (const Case& c : cases) {
    gRan.clear();
    // No step is marked failing in this test, so the walk returns 0 in every case.
    EXPECT_EQ(UPDTRunSteps(c.build, c.event, c.flagged), 0);
    EXPECT_EQ(gRan, c.ran) << c.build << " event " << c.event << " flagged " << c.flagged;
  }
}

TEST_F(MigrationTest, VersionedRowsAreAnnouncedWithTheirBuild) {
  // Only rows with a nonzero build are announced. The four build-0 checks run silently, and rows
  // 20 and 28 each log their own build rather than the installed one.
  EXPECT_EQ(UPDTRunSteps(3199, BOOT_EVENT_BEFORE_SERVICE_START, 0), 0);
  EXPECT_EQ(Log(),
            "err\tupdater:N update config for version: 3199\n"
            "err\tupdater:N update config for version: 3202\n");
}

TEST_F(MigrationTest, FailingStepsDoNotStopTheWalk) {
  // Rows 2, 28 and 103 fail, yet every selected row still runs and the walk returns -1. The three
  // log lines are row 2's failure, row 28's announcement and row 103's failure.
  gFailing = {2, 28, 103};
  EXPECT_EQ(UPDTRunSteps(3202, BOOT_EVENT_ALL, 1), -1);
  EXPECT_EQ(gRan, Join({Range(1, 4), {28}, Range(101, 107)}));
  // A failing check is reported with the installed build; a failing versioned step is
  // left to report itself.
  EXPECT_EQ(Log(),
            "err\tupdater:N failed to update config for version: 3202\n"
            "err\tupdater:N update config for version: 3202\n"
            "err\tupdater:N failed to update config for version: 3202\n");

  gRan.clear();
  // A failure in the last flagged row still makes the whole result -1.
  gFailing = {107};
  EXPECT_EQ(UPDTRunSteps(3203, BOOT_EVENT_BEFORE_SERVICE_START, 1), -1);
  EXPECT_EQ(gRan, Join({Range(1, 4), {102, 106, 107}}));
}

TEST_F(MigrationTest, SingleRow) {
  // A null row is refused with -1.
  EXPECT_EQ(UPDTRunStep(nullptr, 1, BOOT_EVENT_ALL), -1);
  gFailing = {5};
  // Row 5 (build 2170) runs for installed build 2170 at its event and passes on its failure. For
  // build 2171, or for another event, it is skipped and gives 0, which gRan holding a single 5
  // confirms.
  EXPECT_EQ(UPDTRunStep(&kMain[4], 2170, BOOT_EVENT_BEFORE_SERVICE_START), -1);
  EXPECT_EQ(UPDTRunStep(&kMain[4], 2171, BOOT_EVENT_BEFORE_SERVICE_START), 0);
  EXPECT_EQ(UPDTRunStep(&kMain[4], 2170, BOOT_EVENT_BEFORE_NETWORK_START), 0);
  EXPECT_EQ(gRan, std::vector<int>{5});
}

// Each row of the production tables stands in the order of the full tables, so that the
// tables can be completed row by row at their places.
TEST(MigrationTablesTest, ProductionRowsFollowTheTablesOrder) {
  const std::vector<std::pair<uint32_t, BootEvent>> kMainOrder = {
      {0, kService},    {0, kService},    {0, kService},    {0, kService},    {2170, kService},
      {2173, kService}, {2177, kService}, {2178, kService}, {2198, kService}, {2201, kService},
      {2205, kService}, {2205, kService}, {2520, kService}, {2532, kService}, {2534, kService},
      {2558, kService}, {2615, kService}, {2615, kService}, {2636, kService}, {3199, kService},
      {3134, kService}, {3142, kService}, {3157, kService}, {3174, kService}, {3174, kService},
      {3186, kService}, {3187, kService}, {3202, kService},
  };
  const std::vector<std::pair<uint32_t, BootEvent>> kFlaggedOrder = {
      {0, kSpace}, {0, kService}, {0, kNet}, {0, kSpace}, {0, kNet}, {0, kService}, {0, kService},
  };
  // Checks that the table's rows form an ordered subsequence of the order list. Each row searches
  // forward from just past the previous match, so equal rows such as the four {0, kService} use
  // separate entries. A row with no match left returns false.
  auto follows = [](const MigrationStep* table,
                    const std::vector<std::pair<uint32_t, BootEvent>>& order) {
    size_t at = 0;
    for (const MigrationStep* row = table; row->step != nullptr; ++row) {
      while (at < order.size() && order[at] != std::make_pair(row->build, row->event)) {
        ++at;
      }
      if (at == order.size()) {
        return false;
      }
      ++at;
    }
    return true;
  };
  EXPECT_TRUE(follows(kMainMigrationSteps, kMainOrder));
  EXPECT_TRUE(follows(kFlaggedMigrationSteps, kFlaggedOrder));
}

// The production tables hold the specified rows, row by row: build, step and event.
TEST(MigrationTablesTest, ProductionTablesHoldTheSpecifiedRows) {
  struct Row {
    uint32_t build;
    const char* name;
    int (*step)(void);
    BootEvent event;
  };
  const std::vector<Row> kMainRows = {
      {0, "UpdateUnlinkManUtil", UpdateUnlinkManUtil, kService},
      {0, "UpdateUnlinkOldPHPConf", UpdateUnlinkOldPHPConf, kService},
      {0, "UpdateCrondConf", UpdateCrondConf, kService},
      {0, "UpdateTimeZoneConf", UpdateTimeZoneConf, kService},
      {2170, "UpdateServerCACertPath", UpdateServerCACertPath, kService},
      {2173, "UpdateBkpConf", UpdateBkpConf, kService},
      {2177, "UpdateApacheAltPortConf", UpdateApacheAltPortConf, kService},
      {2178, "UpdateEventPassCrypt", UpdateEventPassCrypt, kService},
      {2198, "UpdateSmbPasswd", UpdateSmbPasswd, kService},
      {2201, "UpdatePackageRcScripts", UpdatePackageRcScripts, kService},
      {2205, "UpdateEventPassReCrypt", UpdateEventPassReCrypt, kService},
      {2205, "UpdateSmsPassReCrypt", UpdateSmsPassReCrypt, kService},
      {2520, "UpdateNtpToNtpd", UpdateNtpToNtpd, kService},
      {2532, "UpdateSnmpdConf", UpdateSnmpdConf, kService},
      {2534, "UpdateRecycleBinConf", UpdateRecycleBinConf, kService},
      {2558, "BackupMailkeeperOldConf", BackupMailkeeperOldConf, kService},
      {2615, "UpdateNtpdToNtpClient", UpdateNtpdToNtpClient, kService},
      {2615, "MigrateDomainDns", MigrateDomainDns, kService},
      {2636, "UpdateDDNSConf", UpdateDDNSConf, kService},
      {3199, "UpdateNtpConf", UpdateNtpConf, kService},
      {3134, "UpdateSmartTasks", UpdateSmartTasks, kService},
      {3142, "UpdateGuestNetConf", UpdateGuestNetConf, kService},
      {3157, "UpdateNsswitchConf", UpdateNsswitchConf, kService},
      {3174, "UpdatePowerOffTask", UpdatePowerOffTask, kService},
      {3174, "UpdateTftpFirewallService", UpdateTftpFirewallService, kService},
      {3186, "UpdateSmbMaxProtocol", UpdateSmbMaxProtocol, kService},
      {3187, "UpdateBackupSchedTasks", UpdateBackupSchedTasks, kService},
      {3202, "UpdateBackupSchedSetting", UpdateBackupSchedSetting, kService},
  };
  const std::vector<Row> kFlaggedRows = {
      {0, "MigrateSetConfigureToNo", MigrateSetConfigureToNo, kSpace},
      {0, "MigrateNoop", MigrateNoop, kService},
      {0, "MigrateCheckInfoMaxLanPort", MigrateCheckInfoMaxLanPort, kNet},
      {0, "MigrateCheckDomainConf", MigrateCheckDomainConf, kSpace},
      {0, "MigrateCheckWirelessConf", MigrateCheckWirelessConf, kNet},
      {0, "MigrateCheckSataDeepSleep", MigrateCheckSataDeepSleep, kService},
      {0, "MigrateCheckSmbMaxProtocol", MigrateCheckSmbMaxProtocol, kService},
  };
  // Counts rows up to the nullptr step, then checks each expected row at the same position: the
  // weak symbol must be linked, the row must exist, and build, step and event must agree. The
  // count and the terminator's build 0 and BOOT_EVENT_ALL are checked last, so a longer table
  // fails as well.
  auto compare = [](const char* table_name, const MigrationStep* table,
                    const std::vector<Row>& rows) {
    size_t count = 0;
    while (table[count].step != nullptr) {
      ++count;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(std::string(table_name) + " row " + std::to_string(i + 1) + " " + rows[i].name);
      EXPECT_NE(rows[i].step, nullptr) << "no table of the program names the step";
      if (i >= count) {
        ADD_FAILURE() << "the table ends before the row";
        // Skips reading table[i], which past the terminator would lie beyond the array, while
        // still reporting the remaining expected rows.
        continue;
      }
      EXPECT_EQ(table[i].build, rows[i].build);
      EXPECT_TRUE(table[i].step == rows[i].step) << "another step stands in the row";
      EXPECT_EQ(table[i].event, rows[i].event);
    }
    EXPECT_EQ(count, rows.size()) << table_name;
    EXPECT_EQ(table[count].build, 0u);
    EXPECT_EQ(table[count].event, BOOT_EVENT_ALL);
  };
  compare("main", kMainMigrationSteps, kMainRows);
  compare("flagged", kFlaggedMigrationSteps, kFlaggedRows);
}

TEST_F(MigrationTest, UpdateConfigReadsTheBuildAndMapsTheEvent) {
  // The build is read from the quoted buildnumber value. With flagged 0 only the main table runs,
  // so build 3202 selects the four checks and row 28.
  root_.Write("/etc.defaults/VERSION", "majorversion=\"4\"\nbuildnumber=\"3202\"\n");
  EXPECT_EQ(UPDTUpdateConfig("/etc.defaults/VERSION", "before_service_start", 0), 0);
  EXPECT_EQ(gRan, Join({Range(1, 4), {28}}));
  EXPECT_EQ(Log(),
            "err\tupdater:N Original version number before upgrade: 3202, event: "
            "before_service_start\n"
            "err\tupdater:N update config for version: 3202\n");

  // Each lowercase event name maps to its BootEvent and selects the same rows as the matching
  // UPDTRunSteps cases at build 3202 with the flagged rows asked for.
  const std::pair<const char*, std::vector<int>> kEvents[] = {
      {"before_network_start", {103, 105}},
      {"before_space_assemble", {101, 104}},
      {"before_scemd_start", {}},
      {"all", Join({Range(1, 4), {28}, Range(101, 107)})},
  };
  for (const auto& [event, ran] : kEvents) {
    gRan.clear();
    EXPECT_EQ(UPDTUpdateConfig("/etc.defaults/VERSION", event, 1), 0);
    EXPECT_EQ(gRan, ran) << event;
  }

  // A failing check makes UPDTUpdateConfig return -1, just as UPDTRunSteps does.
  gFailing = {1};
  EXPECT_EQ(UPDTUpdateConfig("/etc.defaults/VERSION", "all", 0), -1);
}

TEST_F(MigrationTest, UpdateConfigRefusesBadArgumentsAndVersionFiles) {
  root_.Write("/good", "buildnumber=2000\n");
  root_.Write("/zero", "buildnumber=\"0\"\n");
  root_.Write("/text", "buildnumber=abc\n");
  root_.Write("/nobuild", "majorversion=4\n");
  root_.Write("/long", "buildnumber=" + std::string(64, '1') + "\n");
  // Refusals come in order. Null or empty arguments and an event name not spelled exactly are
  // refused first. Next come files without a readable buildnumber: missing, without the key, or 64
  // digits long. Last, a build of 0 or non-numeric text is refused and logged with the value
  // found.
  const struct {
    const char* path;
    const char* event;
    const char* log;
  } cases[] = {
      {nullptr, "all", "updater:N bad parameters"},
      {"", "all", "updater:N bad parameters"},
      {"/good", nullptr, "updater:N bad parameters"},
      // The event is checked before the file is read.
      {"/missing", "ALL", "updater:N bad parameters: ALL"},
      {"/good", "before_Service_start", "updater:N bad parameters: before_Service_start"},
      {"/good", "", "updater:N bad parameters: "},
      {"/missing", "all", "updater:N failed to get buildnumber from /missing"},
      {"/nobuild", "all", "updater:N failed to get buildnumber from /nobuild"},
      {"/long", "all", "updater:N failed to get buildnumber from /long"},
      // ".." stops at the root: the message shows the path used.
      {"/../../etc/VERSION", "all", "updater:N failed to get buildnumber from /etc/VERSION"},
      {"/zero", "all", "updater:N bad original version number: 0, event: all"},
      {"/text", "all", "updater:N bad original version number: abc, event: all"},
  };
  for (const auto& c : cases) {
    // The syslog is emptied before each case, so Log() holds only that case's one line.
    std::filesystem::remove(root_.syslog_file());
    EXPECT_EQ(UPDTUpdateConfig(c.path, c.event, 1), -1);
    EXPECT_EQ(Log(), std::string("err\t") + c.log + "\n") << (c.path ? c.path : "NULL");
  }
  // No refusal reaches any step.
  EXPECT_TRUE(gRan.empty());
}

// The production tables: the flagged checks run only when the caller asks for them, as
// the configuration flow does and the update flow's call after an update does not.
TEST(ProductionTablesTest, FlaggedChecksRunOnlyWhenAskedFor) {
  // No fixture swaps the tables here, so the real steps run against the simulated root.
  TempRoot root;
  ScopedSimulation simulation(root);
  root.MakeDir("/tmp");
  root.Write("/etc.defaults/VERSION", "buildnumber=\"3300\"\n");
  root.Write("/etc.defaults/vemoinfo.conf", "maxlanport=\"4\"\n");
  root.Write("/etc/vemoinfo.conf", "configured=\"yes\"\n");
  root.Write("/etc/sysconfig/network-scripts/ifcfg-lbr0", "DEVICE=lbr0\n");

  UPDTUpdateConfig("/etc.defaults/VERSION", "all", 0);
  EXPECT_EQ(root.Read("/etc/vemoinfo.conf"), "configured=\"yes\"\n");
  EXPECT_TRUE(root.Exists("/etc/sysconfig/network-scripts/ifcfg-lbr0"));

  // With flagged 0 the configured flag and ifcfg-lbr0 stayed. The same call with flagged 1 sets
  // configured to no, adds maxlanport="4" (the value in /etc.defaults/vemoinfo.conf) and removes
  // ifcfg-lbr0.
  UPDTUpdateConfig("/etc.defaults/VERSION", "all", 1);
  EXPECT_EQ(root.Read("/etc/vemoinfo.conf"), "configured=\"no\"\nmaxlanport=\"4\"\n");
  EXPECT_FALSE(root.Exists("/etc/sysconfig/network-scripts/ifcfg-lbr0"));
}

// The baseline appliance of the black-box migration tests: every row of both tables
// succeeds on it at every event, boot after boot, for the newest and then the oldest
// installed build, and leaves it as it is but for the TFTP firewall service definition
// that the rows up to its build write.
TEST(ProductionTablesTest, BaselineApplianceIsLeftAsItIs) {
  constexpr char kTftpFile[] = "/usr/vemo/etc/services.d/vemo_tftpsys.sc";
  TempRoot root;
  WriteBaseline(root);
  bool tftp = false;  // written by the first walk of the main table for a build up to 3174
  // 9999 comes first: no main row has a build that high, so only the build-0 checks run and the
  // TFTP file is not written. Build 1 then selects every versioned row.
  for (int build : {9999, 1}) {
    for (const std::string event : {"before_network_start", "before_space_assemble",
                                    "before_scemd_start", "before_service_start", "all"}) {
      SCOPED_TRACE(event + " " + std::to_string(build));
      root.Write("/old/VERSION", "buildnumber=\"" + std::to_string(build) + "\"\n");
      std::filesystem::remove(root.syslog_file());
      // Runs the updater binary as its own process with the event and the version path as
      // arguments. The captured syslog is printed if it exits nonzero.
      EXPECT_EQ(root.Run(UPDATER_BINARY, {"-c", event, "-p", "/old/VERSION"}).exit_status, 0)
          << root.Syslog();
      std::map<std::string, std::string> files = ApplianceFiles(root);
      // The version file is the test's own input, not part of the appliance.
      files.erase("/old/VERSION");
      // Once written the file stays, so the flag only turns on. For build 1 it becomes true at
      // before_service_start, the first event whose walk reaches the service-start rows, and stays
      // true for all.
      tftp = tftp || (build <= 3174 && (event == "before_service_start" || event == "all"));
      // erase returns how many entries it removed, so this checks that the file is present exactly
      // when expected before the rest is compared with the baseline.
      EXPECT_EQ(files.erase(kTftpFile), tftp ? 1u : 0u);
      EXPECT_EQ(files, BaselineFiles());
    }
  }
}

}  // namespace
}  // namespace vemo::testing
