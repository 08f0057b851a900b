// Creating a simulated appliance root with the tool.
#include "sim/appliance_root.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/flash_report.h"
#include "tool_fixture.h"
#include "updater/flash_report.h"
#include "updater/mtd.h"
#include "updater/patch_info.h"
#include "updater/precheck.h"
#include "updater/version.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ApplianceRootTest : public ToolTest {};

TEST_F(ApplianceRootTest, FlashDirectoryDescribesThePartitionsOfEachModel) {
  const struct {
    const char* model;
    int entries;
    const char* directory;
    std::vector<sim::FlashPartition> layout;
  } kCases[] = {
      {"standard", 8, "/dev/mtd7", sim::StandardFlash()},
      {"junior", 6, "/dev/mtd5", sim::JuniorFlash()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    // Clearing the root first lets Create run again for the next model, since the tool refuses a
    // root that already holds files.
    std::filesystem::remove_all(root_.root());
    Create(c.model);
    ScopedSimulation sim(root_);
    // InstallFlashTables returns the number of directory records and points gszDevMtdPartition at
    // the device that holds the directory: 8 records on /dev/mtd7 for the standard model, 6 on
    // /dev/mtd5 for the junior one.
    ASSERT_EQ(updater::InstallFlashTables(), c.entries);
    EXPECT_STREQ(gszDevMtdPartition, c.directory);

    int bytes = 0;
    // The first call, with no buffer and a size of 0, returns the record count and stores in bytes
    // the buffer size it needs; the second call reads that many bytes of records.
    ASSERT_EQ(VEMOMTDGetPartitionInfo(gszDevMtdPartition, nullptr, 0, &bytes), c.entries);
    std::vector<FisEntry> records(static_cast<size_t>(c.entries));
    ASSERT_EQ(VEMOMTDGetPartitionInfo(gszDevMtdPartition, records.data(), bytes, &bytes),
              c.entries);
    // end is where the previous partition stopped, so the first record must start at 0 and each
    // later one at its predecessor's base plus size.
    uint32_t end = 0;
    for (int i = 0; i < c.entries; ++i) {
      const FisEntry& record = records[static_cast<size_t>(i)];
      const std::string name(FisName(record));
      SCOPED_TRACE(name);
      // The directory lists the partitions in the same order as gPatchInfo, index for index.
      EXPECT_EQ(name, gPatchInfo[i].partition);
      EXPECT_EQ(FisFlashBase(record), end) << "partitions follow each other without gaps";
      end = FisFlashBase(record) + FisSize(record);
      EXPECT_LE(FisDataLength(record), FisSize(record));

      const std::string device = SzUPDTGetDeviceByName(name.c_str());
      // substr(5) drops "/dev/", so /dev/mtd2 gives /sys/class/mtd/mtd2/.
      const std::string geometry = "/sys/class/mtd/" + device.substr(5) + "/";
      EXPECT_EQ(root_.Read(geometry + "name"), name + "\n");
      EXPECT_EQ(root_.Read(geometry + "offset"), std::to_string(FisFlashBase(record)) + "\n");
      EXPECT_EQ(root_.Read(geometry + "size"), std::to_string(FisSize(record)) + "\n");
      // The device file holds exactly the partition's bytes, and every device reports the
      // simulator's erase block size.
      EXPECT_EQ(root_.Read(device).size(), FisSize(record));
      mtd_info_user info{};
      ASSERT_EQ(VEMOMTDGetDeviceInfo(device.c_str(), &info, sizeof info), 0);
      EXPECT_EQ(info.erasesize, sim::kEraseBlock);
    }
    // For both models the partitions together fill 128 erase blocks.
    EXPECT_EQ(end, 128 * sim::kEraseBlock);
  }
}

TEST_F(ApplianceRootTest, InstalledSystemVolumeAndStandIns) {
  Create();
  EXPECT_THAT(root_.Read("/etc.defaults/vemoinfo.conf"), HasSubstr("unique=\"VS-410\""));
  EXPECT_TRUE(root_.Exists("/initrd"));
  ASSERT_EQ(Sim({"patch", patch_dir_, "4.2.2100", Image("zImage", 100)}).exit_status, 0);

  ScopedSimulation sim(root_);
  // The pre-check passes: version records, model key, the system partition's size
  // from the sfdisk stand-in, the volume's free space.
  char cwd[4096];
  // CheckPackageSize looks for the patch in the current directory, so the test moves into
  // patch_dir_ and then back to the saved directory, leaving later tests where they started.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(patch_dir_.c_str()), 0);
  PatchVersion patch{};
  EXPECT_EQ(CheckPackageSize(0, &patch), 0) << root_.Syslog();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(patch.buildnumber, 2100);
  uint64_t start = 0;
  unsigned int type = 0;
  // For partition 1 of /dev/hda the call returns 4980480 and fills in the start (256) and the MBR
  // partition type 0x83.
  EXPECT_EQ(VEMOPartitionGeometryGet(1, "/dev/hda", &start, &type), 4980480);
  EXPECT_EQ(start, 256u);
  EXPECT_EQ(type, 0x83u);

  // The mount stand-ins keep the root's mount table.
  char device[32];
  ASSERT_EQ(VEMOSysPartitionPathGet(device, sizeof device), 0);
  // Mounting the system partition at /tmpRoot and unmounting it again must leave /proc/mounts
  // without /tmpRoot, while the data volume's ext4 line stays.
  ASSERT_EQ(UPDTMountRoot(device, "/tmpRoot"), 0);
  VEMO_FS_INFO info{};
  EXPECT_GT(VEMOFsInfoGet("/tmpRoot", &info), 0);
  EXPECT_EQ(UPDTUmount("/tmpRoot"), 0);
  EXPECT_THAT(root_.Read("/proc/mounts"), Not(HasSubstr("/tmpRoot")));
  EXPECT_THAT(root_.Read("/proc/mounts"), HasSubstr(" /volume1 ext4 rw"));
}

// A root that holds any file is refused with exit status 2 before anything is created, whether or
// not a model is named.
TEST_F(ApplianceRootTest, RefusesARootThatHoldsFiles) {
  root_.Write("/etc/keep", "x");
  RunResult result = Sim({"create", root_.root()});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_THAT(result.err, HasSubstr("exists and is not empty"));
  EXPECT_FALSE(root_.Exists("/dev/mtd0"));
  EXPECT_EQ(Sim({"create", root_.root(), "mini"}).exit_status, 2);
}

}  // namespace
}  // namespace vemo::testing
