// Black-box tests of "vemoctl flash" on simulated appliances: the flash shown beside
// its geometry, and the flash brought back from the backup that a failed rollback kept.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/appliance_root.h"
#include "sim/flash_layout.h"
#include "sim/patch_builder.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kBlock = sim::kEraseBlock;

class FlashCommandTest : public ::testing::Test {
 protected:
  FlashCommandTest() { sim::CreateRoot(root_.root(), sim::Model::kStandard); }

  RunResult Vemoctl(const std::vector<std::string>& args) const {
    return root_.Run(VEMOCTL_BINARY, args);
  }

  // Builds the patch in "/volume1/upd@te": a kernel two erase blocks larger than its
  // partition, the ramdisk and the library image.
  void BuildResizingPatch() {
    sim::PatchSpec spec;
    spec.directory = patch_dir_;
    spec.major = 4;
    spec.minor = 2;
    spec.build = 2100;
    spec.updater = UPDATER_BINARY;
    const std::string images = root_.root() + "/../images/";
    const std::vector<std::pair<std::string, uint32_t>> kImages = {
        {"zImage", 26 * kBlock - 1000}, {"rd.bin", 40 * kBlock}, {"AllLib.tgz", 30 * kBlock}};
    for (const auto& [name, bytes] : kImages) {
      std::string image(bytes, '\0');
      for (uint32_t i = 0; i < bytes; ++i) {
        image[i] = static_cast<char>(name[0] + i % 251);
      }
      WriteHostFile(images + name, image);
      spec.images.emplace_back(name, images + name);
    }
    sim::BuildPatch(spec);
  }

  TempRoot root_;
  const std::string patch_dir_ = root_.Host("/volume1/upd@te");
};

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

  root_.Write("/dev/mtd7", std::string(kBlock, 'x'));  // no end of the directory
  shown = Vemoctl({"flash", "show"});
  EXPECT_EQ(shown.exit_status, 1);
  EXPECT_THAT(shown.out, HasSubstr("The flash directory on /dev/mtd7 cannot be read."));
}

TEST_F(FlashCommandTest, UsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"flash"}, {"flash", "shows"}, {"flash", "restore"}, {"flash", "show", "x"}}) {
    SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
    const RunResult result = Vemoctl(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_THAT(result.err, HasSubstr("  vemoctl flash restore PATCH_DIR "));
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(FlashCommandTest, RestoreRefusesAnIncompleteBackup) {
  const auto before = sim::FlashFiles(root_.root());
  std::filesystem::create_directories(patch_dir_ + "/b@ckup");
  WriteHostFile(patch_dir_ + "/b@ckup/mtd_zImage", std::string(24 * kBlock, 'z'));
  RunResult result = Vemoctl({"flash", "restore", patch_dir_});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_THAT(result.err, HasSubstr("vemoctl: reading the complete backup " + patch_dir_ +
                                    "/b@ckup failed: error 0x0700 ("));

  // A manifest naming a device the model gives another partition is refused too.
  WriteHostFile(patch_dir_ + "/b@ckup/manifest",
                "vemo flash backup 1\ndirectory\t/dev/mtd7\t1\n"
                "partition\tzImage\t/dev/sda\t262144\t1572864\t1441792\t1\t1572864\nend\n");
  result = Vemoctl({"flash", "restore", patch_dir_});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_THAT(result.err, HasSubstr("error 0x3100 ("));
  EXPECT_TRUE(sim::FlashFiles(root_.root()) == before);
}

// A write that fails, then an erase that fails during the rollback: the update keeps
// its complete backup and says so; the restore brings back the original flash.
TEST_F(FlashCommandTest, RestoreAfterAFailedRollbackBringsBackTheOriginalFlash) {
  BuildResizingPatch();
  const auto before = sim::FlashFiles(root_.root());
  const std::string conf = ReadHostFile(root_.Host("/.sim.conf"));
  root_.Write("/.sim.conf", conf + "fault.write.mtd2=1,2,3\nfault.erase.mtd1=2\n");
  const RunResult update = root_.Run(patch_dir_ + "/updater", {});
  ASSERT_EQ(update.exit_status, 20) << root_.Syslog();
  EXPECT_TRUE(sim::FlashFiles(root_.root()) != before);
  EXPECT_THAT(root_.Read("/tmp/update.message"),
              HasSubstr("complete backup is kept in " + patch_dir_ +
                        "/b@ckup: restore it with vemoctl flash restore " + patch_dir_));

  root_.Write("/.sim.conf", conf);
  const RunResult restore = Vemoctl({"flash", "restore", patch_dir_});
  ASSERT_EQ(restore.exit_status, 0) << restore.err << root_.Syslog();
  EXPECT_THAT(restore.out, HasSubstr("RedBoot         /dev/mtd0 unchanged\n"
                                     "zImage          /dev/mtd1 restored\n"
                                     "rd.gz           /dev/mtd2 restored\n"));
  EXPECT_THAT(restore.out, HasSubstr("The flash matches the backup " + patch_dir_ + "/b@ckup.\n"));
  EXPECT_TRUE(sim::FlashFiles(root_.root()) == before);
}

}  // namespace
}  // namespace vemo::testing
