// Black-box tests of "vemoctl flash" on simulated appliances: the flash shown beside
// its geometry, and the flash brought back from the backup that a failed rollback kept.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "appliance_fixture.h"
#include "sim/appliance_root.h"
#include "sim/flash_layout.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kBlock = sim::kEraseBlock;

using FlashCommandTest = ApplianceTest;

TEST_F(FlashCommandTest, ShowFlagsWhatDisagrees) {
  RunResult shown = Vemoctl({"flash", "show"});
  EXPECT_EQ(shown.exit_status, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("Flash directory on /dev/mtd7: 8 records, erase block "
                                   "0x00010000\n"));
  EXPECT_THAT(shown.out, HasSubstr("zImage          0x00040000 0x00180000 0x00160000 | "
                                   "/dev/mtd1 zImage          0x00040000 0x00180000 "));
  EXPECT_THAT(shown.out, ::testing::Not(HasSubstr("differs")));

  // The kernel's map moved rd.gz two blocks down, over the kernel's end.
  root_.Write("/sys/class/mtd/mtd2/offset", std::to_string(26 * kBlock) + "\n");
  shown = Vemoctl({"flash", "show"});
  EXPECT_THAT(shown.out, HasSubstr("GEOMETRY differs"));
  EXPECT_EQ(shown.exit_status, 1);  // a mismatch flagged

  // The same report as JSON, read back by Python's parser.
  const RunResult json = Vemoctl({"flash", "show", "--json"});
  EXPECT_EQ(json.exit_status, 1);
  EXPECT_EQ(ParsedJson(root_, json.out,
                       "data['mismatch'], any('GEOMETRY differs' in line for line in "
                       "data['lines'])"),
            "True True\n");

  root_.Write("/dev/mtd7", std::string(kBlock, 'x'));  // no end of the directory
  shown = Vemoctl({"flash", "show"});
  EXPECT_EQ(shown.exit_status, 1);
  EXPECT_THAT(shown.out, HasSubstr("The flash directory on /dev/mtd7 cannot be read."));
}

TEST_F(FlashCommandTest, RestoreRefusesAnIncompleteBackup) {
  const auto before = sim::FlashFiles(root_.root());
  std::filesystem::create_directories(patch_dir_ + "/b@ckup");
  WriteHostFile(patch_dir_ + "/b@ckup/mtd_zImage", std::string(24 * size_t{kBlock}, 'z'));
  RunResult result = Vemoctl({"flash", "restore", "/volume1/upd@te"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_THAT(result.err, ::testing::StartsWith("vemoctl: no backup manifest in " + patch_dir_ +
                                                "/b@ckup: No such file or directory [0x0700 "));

  // A manifest naming a device the model gives another partition is refused too.
  WriteHostFile(patch_dir_ + "/b@ckup/manifest",
                "vemo flash backup 1\ndirectory\t/dev/mtd7\t1\n"
                "partition\tzImage\t/dev/sda\t262144\t1572864\t1441792\t1\t1572864\nend\n");
  result = Vemoctl({"flash", "restore", "/volume1/upd@te"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_THAT(result.err, ::testing::StartsWith("vemoctl: the backup manifest in " + patch_dir_ +
                                                "/b@ckup does not check out: it does not "
                                                "describe this appliance's flash [0x3100 "));
  EXPECT_TRUE(sim::FlashFiles(root_.root()) == before);
}

// A write that fails, then an erase that fails during the rollback: the update keeps
// its complete backup and says so; the restore brings back the original flash, also
// after a first attempt whose write failed.
TEST_F(FlashCommandTest, RestoreAfterAFailedRollbackBringsBackTheOriginalFlash) {
  BuildResizingPatch();
  const auto before = sim::FlashFiles(root_.root());
  Simulate("fault.write.mtd2=1,2,3\nfault.erase.mtd1=2\n");
  const RunResult update = RunUpdater();
  ASSERT_EQ(update.exit_status, 20) << root_.Syslog();
  EXPECT_TRUE(sim::FlashFiles(root_.root()) != before);
  EXPECT_THAT(root_.Read("/tmp/update.message"),
              HasSubstr("complete backup is kept in " + patch_dir_ +
                        "/b@ckup: restore it with vemoctl flash restore /volume1/upd@te "));

  // A write that fails leaves the partition FAILED, the backup in place for another try.
  Simulate("fault.write.mtd1=1\n");
  const RunResult failed = Vemoctl({"flash", "restore", "/volume1/upd@te"});
  EXPECT_NE(failed.exit_status, 0);
  EXPECT_THAT(failed.out, HasSubstr("zImage          /dev/mtd1 FAILED\n"
                                    "rd.gz           /dev/mtd2 restored\n"));
  EXPECT_THAT(failed.err, HasSubstr("restoring the flash from " + patch_dir_ + "/b@ckup"));
  EXPECT_THAT(
      root_.Syslog(),
      ::testing::ContainsRegex("UPDTRestoreBackup\\([0-9]+\\): restore \\[zImage\\] on /dev/mtd1"));
  EXPECT_THAT(root_.Syslog(),
              HasSubstr("(UPDTCopyFile) write file [" + root_.Host("/dev/mtd1") + "] error: (5) "));

  // The command the message gives, run again, brings the rest of the flash back.
  Simulate("");
  const RunResult restore = Vemoctl({"flash", "restore", "/volume1/upd@te"});
  ASSERT_EQ(restore.exit_status, 0) << restore.err << root_.Syslog();
  EXPECT_THAT(restore.out, HasSubstr("RedBoot         /dev/mtd0 unchanged\n"
                                     "zImage          /dev/mtd1 restored\n"
                                     "rd.gz           /dev/mtd2 unchanged\n"));
  EXPECT_THAT(restore.out, HasSubstr("The flash matches the backup " + patch_dir_ + "/b@ckup.\n"));
  EXPECT_TRUE(sim::FlashFiles(root_.root()) == before);
}

}  // namespace
}  // namespace vemo::testing
