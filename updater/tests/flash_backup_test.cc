// The backup's manifest, and the flash compared with and restored from a backup, on the
// simulated appliance.
#include "updater/flash_backup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/error.h"
#include "flash/file_cksum.h"
#include "flash_fixture.h"
#include "updater/flash_write.h"
#include "updater/patch_info.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// Adds to FlashTest one backup of the standard flash, the directory records it was planned from,
// and a manifest read back from "b@ckup" in the patch directory.
class FlashBackupTest : public FlashTest {
 protected:
  // Makes the flash and its backup, planned with a kernel image that grows its
  // partition by two blocks taken from rd.gz.
  void Backup() {
    MakeFlash();
    // Taken before Start and before the images are written, so restore tests can compare the flash
    // with its state before the update.
    before_ = FlashSnapshot();
    Start();
    // Ten blocks do not fit zImage's eight-block partition, so the plan must resize it; rd.bin is
    // five blocks less seven bytes.
    WriteImage("zImage", Image(10 * kBlock, 'Z'));
    WriteImage("rd.bin", Image(5 * kBlock - 7, 'D'));
    records_ = ReadRecords();
    // The plan must be made from the records before the backup runs.
    ASSERT_EQ(UPDTInitPatchInfo(records_.data(), Count()), 0);
    ASSERT_EQ(UPDTBackupOldPartition(records_.data(), Count(), progress_.get()), 0);
  }

  int Count() const { return static_cast<int>(records_.size()); }
  std::string Directory() const { return patch_dir_ + "/b@ckup"; }

  int Read(BackupManifest* manifest) const {
    return UPDTReadBackupManifest(Directory().c_str(), manifest);
  }

  std::map<std::string, std::string> before_;
  std::vector<FisEntry> records_;
  // Each Read fills the same manifest again.
  std::unique_ptr<BackupManifest> manifest_ = std::make_unique<BackupManifest>();
};

TEST_F(FlashBackupTest, ManifestListsEveryPartitionWithItsRecordAndCrc) {
  Backup();
  const std::string manifest = ReadHostFile(Directory() + "/manifest");
  RunResult cksum = root_.Run("/usr/bin/cksum", {Directory() + "/mtd_RedBoot Config"});
  const std::string crc = cksum.out.substr(0, cksum.out.find(' '));
  EXPECT_THAT(manifest, ::testing::StartsWith("vemo flash backup 1\ndirectory\t/dev/mtd7\t8\n"
                                              "partition\tRedBoot\t/dev/mtd0\t0\t16384\t16384\t"));
  // RedBoot Config starts at block 28 (28 × 4096 = 114688), holds 300 bytes of data, and its
  // backup file has the whole 4096-byte partition.
  EXPECT_THAT(manifest, HasSubstr("\npartition\tRedBoot Config\t/dev/mtd6\t114688\t4096\t300\t" +
                                  crc + "\t4096\n"));
  EXPECT_THAT(manifest, ::testing::EndsWith("\t4096\nend\n"));
  // A finished backup leaves no "manifest.new" beside the manifest.
  EXPECT_FALSE(std::filesystem::exists(Directory() + "/manifest.new"));

  ASSERT_EQ(Read(manifest_.get()), 0);
  ASSERT_EQ(manifest_->count, 8);
  EXPECT_STREQ(manifest_->directory, "/dev/mtd7");
  EXPECT_STREQ(manifest_->partitions[1].name, "zImage");
  // The manifest keeps the geometry before the update: zImage at block 4 with 8 blocks and 7
  // blocks of data, not the planned 10 blocks.
  EXPECT_EQ(manifest_->partitions[1].offset, 4 * kBlock);
  EXPECT_EQ(manifest_->partitions[1].size, 8 * kBlock);
  EXPECT_EQ(manifest_->partitions[1].data_length, 7 * kBlock);
  // The flash is still untouched, so no partition differs from its backup.
  EXPECT_EQ(UPDTCompareWithBackup(Directory().c_str(), manifest_.get()), 0);
}

// The manifest's checksums are those "/usr/bin/cksum" prints, for files of every length
// around the eight-byte slices and the read blocks, the empty file included.
TEST_F(FlashBackupTest, ChecksumsAreThoseOfCksum) {
  // A fixed seed gives the same bytes on every run.
  std::mt19937 random(27);
  for (const size_t size : {0, 1, 7, 8, 9, 255, 256, 300, 65535, 65536, 65537, 200003}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
      byte = static_cast<char>(random());
    }
    const std::string file = patch_dir_ + "/data";
    WriteHostFile(file, bytes);
    char crc[16];
    char length[16];
    // The CRC and the length come back as decimal text, in the form cksum prints.
    ASSERT_TRUE(FileCksum(platform::Path::Host(file), crc, length));
    EXPECT_EQ(root_.Run("/usr/bin/cksum", {file}).out,
              std::string(crc) + " " + length + " " + file + "\n");
  }
  char crc[16];
  char length[16];
  // A file that does not exist gives false.
  EXPECT_FALSE(FileCksum(platform::Path::Host(patch_dir_ + "/none"), crc, length));
}

// A backup is complete only when everything its manifest says checks out.
TEST_F(FlashBackupTest, IncompleteOrDamagedBackupsAreRefused) {
  const struct {
    const char* what;
    std::function<void(const std::string& dir)> damage;
    int code;
  } kCases[] = {
      {"no manifest (cut during the backup)",
       [](const std::string& dir) { std::filesystem::remove(dir + "/manifest"); }, 0x0700},
      {"manifest cut short",
       [](const std::string& dir) {
         const std::string text = ReadHostFile(dir + "/manifest");
         // The last four bytes are "end\n", so the manifest loses its closing line.
         WriteHostFile(dir + "/manifest", text.substr(0, text.size() - 4));
       },
       0x3100},
      {"a partition line missing",
       [](const std::string& dir) {
         std::string text = ReadHostFile(dir + "/manifest");
         const size_t line = text.find("partition\tAllLib.tgz");
         // Erases from the start of the AllLib.tgz line through its newline.
         WriteHostFile(dir + "/manifest", text.erase(line, text.find('\n', line) + 1 - line));
       },
       0x3100},
      {"a backup file changed",
       [](const std::string& dir) {
         std::string bytes = ReadHostFile(dir + "/mtd_rd.gz");
         // Flipping one bit keeps the length but changes the CRC.
         bytes[100] ^= 1;
         WriteHostFile(dir + "/mtd_rd.gz", bytes);
       },
       0x6C00},
      {"a backup file missing",
       [](const std::string& dir) { std::filesystem::remove(dir + "/mtd_vendor"); }, 0x6C00},
      {"the directory's backup disagrees with the lines",
       [](const std::string& dir) {
         std::string text = ReadHostFile(dir + "/manifest");
         const size_t at = text.find("\t/dev/mtd1\t16384\t");
         // The 17 characters cover the tab, device, tab, offset and tab; moving zImage's offset
         // from block 4 to block 5 makes the line disagree with the directory's own record.
         WriteHostFile(dir + "/manifest", text.replace(at, 17, "\t/dev/mtd1\t20480\t"));
       },
       0x3100},
      {"a device of another partition",
       [](const std::string& dir) {
         std::string text = ReadHostFile(dir + "/manifest");
         // The first "/dev/mtd1" belongs to the zImage line, so two lines now name "/dev/mtd2".
         WriteHostFile(dir + "/manifest", text.replace(text.find("/dev/mtd1"), 9, "/dev/mtd2"));
       },
       0x3100},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty root and a fresh backup, so damage from one case never
    // carries into the next.
    Reset();
    Backup();
    c.damage(Directory());
    EXPECT_EQ(Read(manifest_.get()), -1);
    EXPECT_EQ(VLIBCErrorCode(), c.code);
  }
}

TEST_F(FlashBackupTest, RestoreBringsBackOnlyWhatDiffers) {
  Backup();
  // Writes the planned partitions, so the flash now differs from the backup.
  ASSERT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), 0);
  ASSERT_EQ(Read(manifest_.get()), 0);
  // zImage grew, rd.gz moved and shrank, the directory changed.
  EXPECT_EQ(UPDTCompareWithBackup(Directory().c_str(), manifest_.get()), 3);
  root_.Write("/.sim.conf", "");
  // Sized for every slot, although only the first eight are checked.
  int outcomes[kBackupPartitionSlots];
  ASSERT_EQ(UPDTRestoreBackup(Directory().c_str(), manifest_.get(), outcomes), 0) << Log();
  // Only zImage, rd.gz and FIS Directory are rewritten; the other partitions match their backups
  // and stay as they are.
  EXPECT_EQ(
      std::vector<int>(outcomes, outcomes + 8),
      (std::vector<int>{BACKUP_UNCHANGED, BACKUP_RESTORED, BACKUP_RESTORED, BACKUP_UNCHANGED,
                        BACKUP_UNCHANGED, BACKUP_UNCHANGED, BACKUP_UNCHANGED, BACKUP_RESTORED}));
  // After the restore, every device file and geometry value equals the snapshot taken before the
  // update.
  EXPECT_EQ(FlashSnapshot(), before_);
  EXPECT_THAT(Log(), HasSubstr("): restore [zImage] on /dev/mtd1"));
  EXPECT_THAT(Log(), Not(HasSubstr("restore [RedBoot]")));
}

TEST_F(FlashBackupTest, FailedRestoreReportsThePartition) {
  MakeFlash();
  // Written before Backup's Start, so that simulation reads the erase fault.
  root_.Write("/.sim.conf", "fault.erase.mtd1=1\n");
  Backup();
  Start();  // the fault counts from here
  // Growing mtd1 to ten blocks makes zImage differ from its backup, so the restore has to rewrite
  // it and meets the erase fault.
  root_.Write("/sys/class/mtd/mtd1/size", std::to_string(10 * kBlock) + "\n");
  ASSERT_EQ(Read(manifest_.get()), 0);
  int outcomes[kBackupPartitionSlots];
  EXPECT_EQ(UPDTRestoreBackup(Directory().c_str(), manifest_.get(), outcomes), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0B00);
  EXPECT_EQ(outcomes[1], BACKUP_FAILED);
  // rd.gz was never patched in this test, so it still matches its backup.
  EXPECT_EQ(outcomes[2], BACKUP_UNCHANGED);
  EXPECT_THAT(Log(), HasSubstr("): [zImage] does not match its backup"));
}

}  // namespace
}  // namespace vemo::testing
