// Black-box tests of the updater's command line, its configuration and disk check
// flows, and the model probe.
#include "updater/updater.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kUsage[] =
    "Vemo Updater: applies an upgrade patch to the appliance\n"
    "updater [-h] [[-g][-v vol][-x]] [[-c before_network_start|before_service_start][-p version "
    "file]] [-d vol]\n"
    " -g: for group update\n"
    " -c: Do configuration upgrade\n"
    " -p: version file path for '-c' option \n"
    " -v: specify an avaible volume for upgrade task.\n"
    " -x: decompress hda1.tgz to VemoUpgrade.tar, default to mv hda1.tgz to VemoUpgrade.tar.gz\n"
    " -d: specify an upd@ter path and check version of system on disk.\n";

class UpdaterMainTest : public ProgramTest {
 protected:
  // Checks that a run did no more than its start: the first progress record and log
  // line, and nothing on the flash.
  void ExpectOnlyStarted() {
    EXPECT_EQ(ProgressRecords(), std::vector<std::string>{"A:0:"});
    EXPECT_EQ(UpdateLog(), "Start of the update...\n");
    EXPECT_THAT(Log(), Not(HasSubstr("junior")));
  }
};

TEST_F(UpdaterMainTest, HelpPrintsBannerAndUsage) {
  MakeAppliance();
  const RunResult result = RunUpdater({"-h", "-z"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, kUsage);
  EXPECT_EQ(Log(), "err\tupdater:N Start of the updater...\n");
  ExpectOnlyStarted();
}

TEST_F(UpdaterMainTest, InvalidOptionsAndMissingArguments) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-z"}, {"-g", "-q", "-h"}, {"-v"}, {"-c"}, {"-p"}, {"-d"}, {"-r"}}) {
    SCOPED_TRACE(args[0]);
    Reset();
    MakeAppliance();
    const RunResult result = RunUpdater(args);
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(Log(), HasSubstr("err\tupdater:N updater: invalid option [?]\n"));
    ExpectOnlyStarted();
  }
}

// Bad input keeps its exit status and leaves its cause in words on stderr, one line.
TEST_F(UpdaterMainTest, BadInputIsNamedOnStderr) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // the end of stderr's one line
  } cases[] = {
      {"unknown option", {"-z"}, 255, "invalid option -- 'z'\n"},
      {"missing argument", {"-v"}, 255, "option requires an argument -- 'v'\n"},
      {"unknown boot event",
       {"-c", "after_lunch", "-p", "/etc.defaults/VERSION"},
       255,
       "updater: unknown boot event \"after_lunch\" (before_network_start, "
       "before_service_start, before_space_assemble, before_scemd_start or all)\n"},
      {"configuration run without version file",
       {"-c", "all"},
       255,
       "updater: -c needs -p with the version file of the build installed before\n"},
      {"version file that is none",
       {"-c", "all", "-p", "/etc/hosts"},
       255,
       "updater: no buildnumber in the version file " + root_.Host("/etc/hosts") + "\n"},
      {"volume that is no absolute path",
       {"-v", "volume1"},
       26,
       "updater: Failed to accomplish the update! (errno = 26): the patch archives cannot be "
       "staged on the volume: the volume [volume1] is not an absolute path without \"..\" to "
       "an existing directory\n"},
      {"disk check on an installed system",
       {"-d", "/volume1"},
       255,
       "updater: -d checks a disk only in the installation environment (/initrd exists here)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    MakeAppliance();
    root_.Write("/etc/hosts", "127.0.0.1 localhost\n");
    const RunResult result = RunUpdater(c.args);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, ::testing::EndsWith(c.err));
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// A root that is missing or no directory is refused before anything is written.
TEST_F(UpdaterMainTest, MissingRootIsRefused) {
  MakeAppliance();
  const std::string missing = root_.Host("/none");
  const RunResult result = root_.Run(UPDATER_BINARY, {"-h"}, {"VEMO_SYSROOT=" + missing});
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "updater: system root " + missing + " (VEMO_SYSROOT) does not exist\n");
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(root_.Exists("/none"));
}

TEST_F(UpdaterMainTest, ConfigurationRunForEachEvent) {
  MakeAppliance();
  root_.Write("/old/VERSION", "buildnumber=\"2170\"\n");
  for (const char* event : {"before_network_start", "before_space_assemble", "before_scemd_start",
                            "before_service_start", "all"}) {
    SCOPED_TRACE(event);
    std::filesystem::remove(root_.syslog_file());
    RunUpdater({"-c", event, "-p", "/old/VERSION"});
    // The steps that run log on from here.
    EXPECT_THAT(Log(), StartsWith(std::string("err\tupdater:N Start of the updater...\n"
                                              "err\tupdater:N Original version number before "
                                              "upgrade: 2170, event: ") +
                                  event + "\n"));
  }
  EXPECT_EQ(ProgressRecords().back(), "A:0:");

  const struct {
    std::vector<std::string> args;
    std::string log;
  } refused[] = {
      {{"-c", "ALL", "-p", "/old/VERSION"}, "updater:N bad parameters: ALL"},
      {{"-c", "all"}, "updater:N bad parameters"},
      {{"-p", "/old/VERSION", "-c", "all", "-p", "/none"},
       "updater:N failed to get buildnumber from /none"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.log);
    std::filesystem::remove(root_.syslog_file());
    EXPECT_EQ(RunUpdater(c.args).exit_status, 255);
    EXPECT_EQ(Log(), "err\tupdater:N Start of the updater...\nerr\t" + c.log + "\n");
  }
}

// The files beneath the root with their contents, but for the update log (whose lines
// carry time stamps) and the progress file (a FIFO, read by ProgressRecords).
std::map<std::string, std::string> RootFiles(const TempRoot& root) {
  std::map<std::string, std::string> files = root.Files();
  files.erase("/var/log/vemoupdate.log");
  return files;
}

// A value longer than its buffer is refused whole as a bad command line, never cut (cut,
// it would name another volume, file or event); one that fills its buffer is taken whole.
TEST_F(UpdaterMainTest, OptionValuesMustFitTheirBuffers) {
  const struct {
    char option;
    size_t buffer;
    std::string fits;  // buffer - 1 bytes
    std::vector<std::string> others;
  } cases[] = {
      {'v', 32, "/" + std::string(30, 'v'), {}},
      {'r', 32, "/" + std::string(30, 'r'), {}},
      {'d', 32, "/" + std::string(30, 'd'), {}},
      {'p', 128, "/" + std::string(126, 'p'), {"-c", "before_scemd_start"}},
      {'c', 64, std::string(63, 'e'), {"-p", "/old/VERSION"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string flag = std::string("-") + c.option;
    ASSERT_EQ(c.fits.size(), c.buffer - 1);
    const std::string overlong = c.fits + "x";

    Reset();
    MakeAppliance();
    root_.Write("/old/VERSION", "buildnumber=\"2170\"\n");
    const std::map<std::string, std::string> before = RootFiles(root_);
    std::vector<std::string> args = c.others;
    args.insert(args.end(), {flag, overlong});
    RunResult result = RunUpdater(args);
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "updater: " + flag + " " + overlong + ": File name too long (at most " +
                              std::to_string(c.buffer - 1) + " bytes)\n");
    EXPECT_EQ(Log(), std::string("err\tupdater:N Start of the updater...\n"
                                 "err\tupdater:N updater: value of option [") +
                         c.option + "] too long, errno = 36, File name too long\n");
    ExpectOnlyStarted();
    EXPECT_TRUE(RootFiles(root_) == before);

    // Exactly fitting: the whole value reaches the flow.
    Reset();
    MakeAppliance();
    root_.Write("/old/VERSION", "buildnumber=\"2170\"\n");
    args = c.others;
    args.insert(args.end(), {flag, c.fits});
    switch (c.option) {
      case 'v':  // the archives are staged on that volume
        root_.MakeDir(c.fits);
        Simulate("free." + c.fits + "=1073741824");
        WritePatchFile("hda1.tgz", Compressed("system archive"));
        EXPECT_EQ(RunUpdater(args).exit_status, 0) << Log();
        EXPECT_EQ(root_.Read(c.fits + "/VemoUpgrade.tar"), "system archive");
        break;
      case 'r':  // flash only: the volume is not looked at
        EXPECT_EQ(RunUpdater(args).exit_status, 0) << Log();
        EXPECT_EQ(ProgressRecords().back(), "R:0:");
        break;
      case 'd':  // the installation environment checks the patch in that directory
        std::filesystem::remove(root_.Host("/initrd"));
        root_.Write("/tmpRoot/etc.defaults/vemoinfo.conf", "unique=\"VS-100\"\n");
        root_.Write("/tmpRoot/etc.defaults/VERSION",
                    "majorversion=\"4\"\nminorversion=\"0\"\nbuildphase=\"1\"\n"
                    "buildnumber=\"3000\"\n");
        root_.Write(c.fits + "/VERSION", PatchVersionText(4, 1, 3202, 1000, 1000, 10, "VS-100"));
        EXPECT_EQ(RunUpdater(args).exit_status, 0) << Log();
        break;
      case 'p':  // the migration reads that file (a build newer than every step: none runs)
        root_.Write(c.fits, "buildnumber=\"9000\"\n");
        EXPECT_EQ(RunUpdater(args).exit_status, 0) << Log();
        EXPECT_THAT(Log(), HasSubstr("Original version number before upgrade: 9000, event: "
                                     "before_scemd_start\n"));
        break;
      default:  // an event of that name is looked for, and there is none
        EXPECT_EQ(RunUpdater(args).exit_status, 255);
        EXPECT_THAT(Log(), HasSubstr("updater:N bad parameters: " + c.fits + "\n"));
        break;
    }
  }
}

TEST_F(UpdaterMainTest, VersionFileAloneStartsAnUpdate) {
  MakeAppliance();
  EXPECT_EQ(RunUpdater({"-p", "/etc.defaults/VERSION"}).exit_status, 0) << Log();
  EXPECT_EQ(ProgressRecords().back(), "R:0:");
}

class DiskCheckTest : public ProgramTest {
 protected:
  // The installation environment: no "/initrd"; the disk's system partition mounts at
  // "/tmpRoot" and holds release 4.0 of `build` (none when `build` is 0); the patch to
  // check is in "/install".
  void MakeInstaller(int build) {
    MakeAppliance();
    std::filesystem::remove(root_.Host("/initrd"));
    root_.Write("/install/VERSION", PatchVersionText(4, 1, 3202, 1000, 1000, 10, "VS-100"));
    if (build != 0) {
      root_.Write("/tmpRoot/etc.defaults/vemoinfo.conf", "unique=\"VS-100\"\n");
      root_.Write("/tmpRoot/etc.defaults/VERSION",
                  "majorversion=\"4\"\nminorversion=\"0\"\nbuildphase=\"1\"\nbuildnumber=\"" +
                      std::to_string(build) + "\"\n");
    }
  }
};

TEST_F(DiskCheckTest, ComparesTheDisksSystemWithThePatch) {
  const struct {
    const char* what;
    int build;  // of the disk's system, 0 for none
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"no system on the disk", 0, {"-d", "/install"}, 0},
      {"older system", 3000, {"-d", "/install"}, 0},
      {"same build passes the check", 3202, {"-d", "/install"}, 0},
      {"newer system", 3300, {"-d", "/install"}, 10},
      {"no patch VERSION", 3000, {"-d", "/elsewhere"}, 7},
      // -v after -d replaces the directory; -d after -v keeps its own.
      {"-v after -d", 3000, {"-d", "/install", "-v", "/volume1"}, 7},
      {"-d after -v", 3000, {"-v", "/volume1", "-d", "/install"}, 0},
      // -d comes before -c.
      {"-d with -c", 3300, {"-c", "all", "-p", "/etc.defaults/VERSION", "-d", "/install"}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    MakeInstaller(c.build);
    EXPECT_EQ(RunUpdater(c.args).exit_status, c.status);
    EXPECT_EQ(Commands(), "mount /dev/md0 /tmpRoot\numount -f /tmpRoot\n");
    EXPECT_THAT(Log(), Not(HasSubstr("Original version number")));
    EXPECT_THAT(Log(), Not(HasSubstr("junior")));
    EXPECT_EQ(ProgressRecords(), std::vector<std::string>{"A:0:"});
  }
}

TEST_F(DiskCheckTest, UnmountableDiskAndBootedSystem) {
  MakeInstaller(3000);
  root_.Write("/mount.fail", "");
  EXPECT_EQ(RunUpdater({"-d", "/install"}).exit_status, 5);
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N fail to mount root partition at /tmpRoot\n"));
  EXPECT_EQ(Commands(), "mount /dev/md0 /tmpRoot\numount -f /tmpRoot\n");

  // On a booted system ("/initrd" exists) the check refuses to run and mounts nothing.
  Reset();
  MakeInstaller(3000);
  root_.MakeDir("/initrd");
  EXPECT_EQ(RunUpdater({"-d", "/install"}).exit_status, 255);
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N Bad parameters: is network install: 0\n"));
  EXPECT_EQ(Commands(), "");
}

TEST(JuniorModelTest, ModelKeyOrHardwareVersion) {
  const struct {
    const char* info;        // "/etc.defaults/vemoinfo.conf"
    const char* hw_version;  // "/proc/sys/kernel/vemo_hw_version", nullptr for none
    int junior;
  } cases[] = {
      {"unique=\"VS-100_junior\"\n", nullptr, 1},
      {"unique=\"sdkdebug\"\n", nullptr, 1},
      {"unique=\"sdkdebug-x\"\n", "VS-100\n", 1},
      {"unique=\"VS-100\"\n", nullptr, 0},
      {"unique=\"VS-100\"\n", "VS-100-j\n", 1},
      {"unique=\"VS-100\"\n", "VS-100-j", 1},
      {"unique=\"VS-100\"\n", "VS-100-J\n", 0},
      {"unique=\"VS-100\"\n", "-j\n", 1},
      {"unique=\"VS-100\"\n", "j\n", 0},
      {"unique=\"VS-100\"\n", "", 0},
      // Model keys shorter than 6 characters, missing or too long are no junior.
      {"unique=\"_junior\"\n", nullptr, 1},
      {"unique=\"jun-j\"\n", "x-j\n", 0},
      {"model=\"VS-100_junior\"\n", "x-j\n", 0},
      {"", "x-j\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info + std::string(" / ") + (c.hw_version ? c.hw_version : "none"));
    TempRoot root;
    root.Write("/etc.defaults/vemoinfo.conf", c.info);
    if (c.hw_version != nullptr) {
      root.Write("/proc/sys/kernel/vemo_hw_version", c.hw_version);
    }
    ScopedSimulation sim(root);
    EXPECT_EQ(VEMOIsJuniorModel(), c.junior);
  }
  TempRoot root;
  root.Write("/etc.defaults/vemoinfo.conf", "unique=\"" + std::string(100, 'x') + "_junior\"\n");
  ScopedSimulation sim(root);
  EXPECT_EQ(VEMOIsJuniorModel(), 0);
}

}  // namespace
}  // namespace vemo::testing
