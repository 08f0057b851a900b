// The version records of the patch and of the installed system, and the upgrade gate.
#include "updater/version.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The fixture provides root_, patch_dir_, Start, Log and the file writers used below; this test
// class adds nothing of its own.
class VersionTest : public DriverTest {};

TEST_F(VersionTest, PatchRecordIsFilled) {
  // An extract size beyond the 32-bit range and a negative index-db size are passed in to show
  // that both come back unchanged.
  WritePatchFile("VERSION", PatchVersionText(4, 105, 1234, 9000000000LL, 20, -30));
  Start();
  PatchVersion patch = {};
  int error = 0;
  ASSERT_EQ(UPDTGetPatchVersion(".", &patch, &error), 0);
  // The unique name and build phase 3 come from PatchVersionText's own defaults, not from its
  // arguments.
  EXPECT_STREQ(patch.unique, "vs-100");
  EXPECT_EQ(patch.major, 4);
  EXPECT_EQ(patch.minor, 105);
  EXPECT_EQ(patch.version, 405) << "the minor counts modulo 100";
  EXPECT_EQ(patch.buildphase, 3);
  EXPECT_EQ(patch.buildnumber, 1234);
  EXPECT_EQ(patch.extractsize, 9000000000LL);
  EXPECT_EQ(patch.packageextractsize, 20);
  EXPECT_EQ(patch.indexdbextractsize, -30);
  // An appliance path is taken beneath the root.
  root_.Write("/disk/VERSION", PatchVersionText(3, 0, 7));
  ASSERT_EQ(UPDTGetPatchVersion("/disk", &patch, &error), 0);
  // Major 3 and minor 0 give 3 * 100 + 0 = 300.
  EXPECT_EQ(patch.version, 300);
}

TEST_F(VersionTest, BadPatchRecords) {
  const std::string good = PatchVersionText(4, 0, 1234);
  // Cuts the whole "key=..." line, newline included, out of the good record.
  auto without = [&](const std::string& key) {
    std::string text = good;
    const size_t at = text.find(key + "=");
    return text.erase(at, text.find('\n', at) + 1 - at);
  };
  // The replaced line is appended at the end, so the reader must accept keys in any order.
  auto with = [&](const std::string& key, const std::string& value) {
    return without(key) + key + "=" + value + "\n";
  };
  // Each case holds a record, the error code expected, and a log text to find; an empty text means
  // nothing may be logged at all.
  const struct {
    std::string text;
    int error;
    std::string message;
  } kCases[] = {
      {"", 7, "the file [/volume1/upd@te/VERSION]"},
      {without("unique"), 9, ""},
      {with("unique", std::string(33, 'u')), 9, ""},
      {without("majorversion"), 7, "Fail to read new major version"},
      {with("majorversion", "10000"), 7, "Fail to read new major version"},
      {without("minorversion"), 7, "Fail to read new minor version"},
      {without("buildphase"), 7, "Fail to read new build phase"},
      {without("buildnumber"), 7, "Fail to read new build number"},
      {with("buildnumber", "123456789"), 7, "Fail to read new build number"},
      {without("extractsize"), 7, "Fail to get patch size"},
      {without("packageextractsize"), 7, "Fail to get package size"},
      {without("indexdbextractsize"), 7, "Fail to get indexdb size"},
      {with("buildnumber", "0"), 7,
       "bad buildnumber or version of patch in [/volume1/upd@te/VERSION]: 0, 4, 0"},
      {with("majorversion", "abc"), 7,
       "bad buildnumber or version of patch in [/volume1/upd@te/VERSION]: 1234, abc, 0"},
      {with("majorversion", "-4"), 7,
       "bad buildnumber or version of patch in [/volume1/upd@te/VERSION]: 1234, -4, 0"},
      {with("majorversion", "0"), 7,
       "bad buildnumber or version of patch in [/volume1/upd@te/VERSION]: 1234, 0, 0"},
  };
  // Start runs once. Each pass deletes the syslog first, so Log shows only that case's messages.
  Start();
  for (const auto& c : kCases) {
    std::filesystem::remove(root_.syslog_file());
    WritePatchFile("VERSION", c.text);
    PatchVersion patch = {};
    int error = 0;
    // Stripping the root prefix gives the appliance path, which is the form the expected messages
    // print.
    EXPECT_EQ(UPDTGetPatchVersion(patch_dir_.c_str() + root_.root().size(), &patch, &error), -1)
        << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    if (c.message.empty()) {
      EXPECT_EQ(Log(), "") << c.text;
    } else {
      // The severity prefix and the trailing newline make each expected text match a whole message
      // rather than just its start.
      EXPECT_THAT(Log(), HasSubstr("err\tupdater:N " + c.message + "\n")) << c.text;
    }
  }
}

TEST_F(VersionTest, PatchFileMustBeAReadableRegularFile) {
  Start();
  PatchVersion patch = {};
  int error = 0;
  // Missing, a directory, without the owner-read bit.
  EXPECT_EQ(UPDTGetPatchVersion(".", &patch, &error), -1);
  // A missing file gives error 7.
  EXPECT_EQ(error, 7);
  // With a directory in place of the file, only the return value is checked.
  root_.MakeDir("/volume1/upd@te/VERSION");
  EXPECT_EQ(UPDTGetPatchVersion(".", &patch, &error), -1);
  std::filesystem::remove(patch_dir_ + "/VERSION");
  // Mode 0044 grants read to group and others but not to the owner, and that alone is expected to
  // fail with 7.
  WriteHostFile(patch_dir_ + "/VERSION", PatchVersionText(4, 0, 1234), 0044);
  error = 0;
  EXPECT_EQ(UPDTGetPatchVersion(".", &patch, &error), -1);
  EXPECT_EQ(error, 7);
  // The path is printed as it was given, relative.
  EXPECT_THAT(Log(), HasSubstr("updater:N the file [./VERSION]"));
  // A null directory fails with "bad parameters"; the error code is not checked here.
  EXPECT_EQ(UPDTGetPatchVersion(nullptr, &patch, &error), -1);
  EXPECT_THAT(Log(), HasSubstr("updater:N bad parameters"));
}

TEST_F(VersionTest, SystemRecord) {
  WriteSystem(4, 1, 2000, "VS-100");
  // The second record goes beneath /tmpRoot, so each root is read on its own.
  WriteSystem(3, 2, 900, "VS-200", "/tmpRoot");
  Start();
  SystemVersion system = {};
  int error = 0;
  ASSERT_EQ(UPDTGetSystemVersion("/", &system, &error), 0);
  EXPECT_STREQ(system.unique, "VS-100");
  // 4 * 100 + 1 = 401, and for /tmpRoot 3 * 100 + 2 = 302.
  EXPECT_EQ(system.version, 401);
  EXPECT_EQ(system.buildnumber, 2000);
  EXPECT_EQ(system.buildphase, 1);
  ASSERT_EQ(UPDTGetSystemVersion("/tmpRoot", &system, &error), 0);
  EXPECT_STREQ(system.unique, "VS-200");
  EXPECT_EQ(system.version, 302);

  // Without a buildnumber line the read fails with error 6, naming the file.
  root_.Write("/etc.defaults/VERSION", "majorversion=4\nminorversion=1\nbuildphase=1\n");
  EXPECT_EQ(UPDTGetSystemVersion("/", &system, &error), -1);
  EXPECT_EQ(error, 6);
  EXPECT_THAT(Log(), HasSubstr("updater:N fail to read buildnumber in /etc.defaults/VERSION"));
  root_.Write("/etc.defaults/VERSION",
              "majorversion=4\nminorversion=1\nbuildphase=1\n"
              "buildnumber=0\n");
  EXPECT_EQ(UPDTGetSystemVersion("/", &system, &error), -1);
  EXPECT_EQ(error, 6);
  // The message shows the root, then build, major and minor as read: 0, 4, 1.
  EXPECT_THAT(Log(), HasSubstr("updater:N bad buildnumber or version of system in [/]: 0, 4, 1"));
  // The record still has build 0, yet error 8 is expected, so the company read is checked before
  // the version values.
  root_.Write("/etc.defaults/vemoinfo.conf", "supportraid=no\n");
  EXPECT_EQ(UPDTGetSystemVersion("/", &system, &error), -1);
  EXPECT_EQ(error, 8);
  EXPECT_THAT(Log(), HasSubstr("updater:N fail to read company in /etc.defaults/vemoinfo.conf"));
  error = 0;
  // A root with neither file also gives 8.
  EXPECT_EQ(UPDTGetSystemVersion("/nothing", &system, &error), -1);
  EXPECT_EQ(error, 8);
}

TEST_F(VersionTest, UpgradeGate) {
  const struct {
    int system_major, system_minor, system_build;
    int patch_major, patch_build;
    int network_install, check_mode;
    // The non-zero codes mean: 10 for a build not newer than the system's, 20 for a system that
    // needs an intermediate upgrade first, and 13 for a major version outside what is allowed.
    int error;  // 0: passes
    std::string message;
  } kCases[] = {
      {4, 0, 100, 4, 101, 0, 0, 0, ""},
      {4, 0, 100, 4, 100, 0, 0, 10, ""},
      {4, 0, 100, 4, 100, 0, 1, 0, ""},
      {4, 0, 100, 4, 99, 0, 1, 10, ""},
      {2, 0, 100, 4, 101, 0, 0, 20, "Please upgrade to QVX 2.2 first."},
      {2, 1, 100, 4, 101, 0, 0, 20, "Please upgrade to QVX 4.0 first."},
      {3, 9, 100, 4, 101, 0, 0, 20, "Please upgrade to QVX 4.0 first."},
      {2, 0, 100, 4, 101, 1, 1, 0, ""},
      {1, 9, 100, 4, 101, 1, 1, 13, ""},
      {4, 0, 100, 1, 101, 0, 0, 13, ""},
  };
  Start();
  for (const auto& c : kCases) {
    std::filesystem::remove(root_.Host("/tmp/update.message"));
    std::filesystem::remove(root_.Host("/var/log/vemoupdate.log"));
    SystemVersion system = {};
    system.major = c.system_major;
    system.minor = c.system_minor;
    // The test fills the record itself, so version is derived here; for example, 2.0 gives 200,
    // which the log at the end shows.
    system.version = c.system_major * 100 + c.system_minor;
    // The fixed build phases and patch minor appear in the expected log line as "x.y.2.build to
    // version m.1.3.build".
    system.buildphase = 2;
    system.buildnumber = c.system_build;
    PatchVersion patch = {};
    patch.major = c.patch_major;
    patch.minor = 1;
    patch.buildphase = 3;
    patch.buildnumber = c.patch_build;
    int error = 0;
    const int result =
        UPDTCheckUpgradable(&system, &patch, c.network_install, c.check_mode, &error);
    const std::string what = std::to_string(system.version) + " " + std::to_string(c.patch_build);
    EXPECT_EQ(result, c.error == 0 ? 0 : -1) << what;
    EXPECT_EQ(error, c.error) << what;
    // A refusal with a message writes it as a single extramsg="..." line; every other case must
    // leave the file empty.
    EXPECT_EQ(root_.Read("/tmp/update.message"),
              c.message.empty() ? "" : "extramsg=\"" + c.message + "\"\n")
        << what;
    const std::string upgrade =
        "\tUpgrade from version " + std::to_string(c.system_major) + "." +
        std::to_string(c.system_minor) + ".2." + std::to_string(c.system_build) + " to version " +
        std::to_string(c.patch_major) + ".1.3." + std::to_string(c.patch_build) + "\n";
    if (c.error == 0) {
      EXPECT_THAT(root_.Read("/var/log/vemoupdate.log"), HasSubstr(upgrade)) << what;
    } else {
      // A refused upgrade writes nothing to the upgrade log.
      EXPECT_EQ(root_.Read("/var/log/vemoupdate.log"), "") << what;
    }
  }
  // These lines come from the refusals in the loop: a 2.0 system, the 1.9 system under network
  // install, and the 99-after-100 build under check mode 1.
  EXPECT_THAT(Log(), HasSubstr("updater:N orgQVXVersion=200\n"));
  EXPECT_THAT(Log(), HasSubstr("updater:N orgMajorVersion=1, patch version: 4\n"));
  EXPECT_THAT(Log(), HasSubstr("updater:N orgBuildNumber = 100, newBuildNumber=99\n"));
  int error = 0;
  // Null records fail.
  EXPECT_EQ(UPDTCheckUpgradable(nullptr, nullptr, 0, 0, &error), -1);
  // The upgrade line goes only to the upgrade log, never to the syslog, even after the passing
  // cases.
  EXPECT_THAT(Log(), Not(HasSubstr("Upgrade from")));
}

}  // namespace
}  // namespace vemo::testing
