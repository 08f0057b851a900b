// Flash partition access on the simulated flash.
#include "updater/mtd.h"

#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flash_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// Checks the flash partition calls against the simulated flash: reading the directory records,
// device info, unlocking and erasing, moving or resizing a partition, editing one directory entry
// and looking partitions up by name. Each test builds the flash with MakeFlash and then calls
// Start before any call, and reads failures back from Log().
class MtdTest : public FlashTest {};

TEST_F(MtdTest, ReadsTheFlashDirectory) {
  MakeFlash();
  Start();
  int bytes = -1;
  // A null buffer of size 0 asks only for the count: 8 records and the bytes they need, 256 each,
  // so 8 * 256 = 2048.
  ASSERT_EQ(VEMOMTDGetPartitionInfo("/dev/mtd7", nullptr, 0, &bytes), 8);
  EXPECT_EQ(bytes, 8 * 256);

  std::vector<FisEntry> records(9);
  // The 0xAB fill shows any write past the last record, because the ninth element must keep it.
  std::memset(records.data(), 0xAB, 9 * sizeof(FisEntry));
  // A buffer of 9 * 256 bytes holds all eight records, so the ninth element is left alone.
  ASSERT_EQ(VEMOMTDGetPartitionInfo("/dev/mtd7", records.data(), 9 * 256, &bytes), 8);
  EXPECT_EQ(FisName(records[6]), "RedBoot Config");
  EXPECT_EQ(FisFlashBase(records[1]), 4 * kBlock);
  EXPECT_EQ(FisSize(records[1]), 8 * kBlock);
  EXPECT_EQ(FisDataLength(records[1]), 7 * kBlock);
  EXPECT_EQ(static_cast<unsigned char>(records[8].name[0]), 0xAB) << "wrote past the records";
}

TEST_F(MtdTest, FullDirectoryWithABufferOneRecordShortFails) {
  MakeFlash();
  Start();
  std::vector<FisEntry> records(8);
  std::memset(records.data(), 0xAB, 8 * sizeof(FisEntry));
  int bytes = -1;
  // 7 * 256 bytes holds seven of the eight records, so the call fails. Record 6 still arrives and
  // record 7 keeps its fill, so nothing is written past what fits.
  EXPECT_EQ(VEMOMTDGetPartitionInfo("/dev/mtd7", records.data(), 7 * 256, &bytes), -1);
  EXPECT_THAT(Log(), HasSubstr("VEMOMTDGetPartitionInfo("));
  EXPECT_THAT(Log(), HasSubstr("): not enough memory"));
  EXPECT_EQ(FisName(records[6]), "RedBoot Config");
  EXPECT_EQ(static_cast<unsigned char>(records[7].name[0]), 0xAB) << "wrote past what fits";
}

TEST_F(MtdTest, DirectoryShapes) {
  const struct {
    const char* what;
    std::string bytes;
    int expected;
  } kCases[] = {
      {"erased first record", std::string(4096, '\xff'), 0},
      {"no erased record", FisRecord("zImage", 0, 4096, 1) + FisRecord("rd.gz", 4096, 4096, 1), -1},
      {"shorter than one record", std::string(100, '\xff'), -1},
  };
  MakeFlash();
  Start();
  // An erased (all 0xFF) first record is an empty directory and yields 0. Records with no erased
  // one after them fail, as does a device shorter than one record.
  for (const auto& c : kCases) {
    root_.Write("/dev/mtd7", c.bytes);
    int bytes = -1;
    EXPECT_EQ(VEMOMTDGetPartitionInfo("/dev/mtd7", nullptr, 0, &bytes), c.expected) << c.what;
    if (c.expected == 0) {
      EXPECT_EQ(bytes, 0);
    }
  }
  // The too-short device is logged as a failed read with errno 0.
  EXPECT_THAT(Log(), HasSubstr("): failed to read from /dev/mtd7(errno = 0)"));
}

TEST_F(MtdTest, ArgumentAndOpenErrors) {
  MakeFlash();
  Start();
  int bytes = 0;
  FisEntry record;
  mtd_info_user info;
  EXPECT_EQ(VEMOMTDGetPartitionInfo(nullptr, nullptr, 0, &bytes), -1);
  EXPECT_EQ(VEMOMTDGetPartitionInfo("/dev/mtd7", &record, 0, &bytes), -1);
  // 31 is not the size of mtd_info_user, which is logged as a parameter error; the full size is
  // accepted below.
  EXPECT_EQ(VEMOMTDGetDeviceInfo("/dev/mtd1", &info, 31), -1);
  EXPECT_EQ(VEMOMTDErasePartition(nullptr), -1);
  // A device that does not exist fails to open with errno 2.
  EXPECT_EQ(VEMOMTDErasePartition("/dev/mtd9"), -1);
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("VEMOMTDGetDeviceInfo("));
  EXPECT_THAT(log, HasSubstr("): parameter error"));
  EXPECT_THAT(log, HasSubstr("): fail to open mtd device /dev/mtd9, errno = 2"));
}

TEST_F(MtdTest, EraseNeedsUnlockAndErasesTheWholePartition) {
  MakeFlash();
  Start();
  // The partition starts locked, so the erase fails with errno 30 and the bytes stay as they were.
  EXPECT_EQ(VEMOMTDErasePartition("/dev/mtd1"), -1);
  EXPECT_THAT(Log(), HasSubstr("Could not erase MTD device: /dev/mtd1, errno = 30"));
  EXPECT_EQ(root_.Read("/dev/mtd1"), PartitionBytes(1, 8 * kBlock));

  // Unlocking writes "0" to the sysfs locked file. After that the erase fills all eight blocks
  // with 0xFF.
  ASSERT_EQ(VEMOMTDUnlockPartition("/dev/mtd1"), 0);
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/locked"), "0\n");
  ASSERT_EQ(VEMOMTDErasePartition("/dev/mtd1"), 0);
  EXPECT_EQ(root_.Read("/dev/mtd1"), std::string(8 * size_t{kBlock}, '\xff'));
  mtd_info_user info;
  ASSERT_EQ(VEMOMTDGetDeviceInfo("/dev/mtd1", &info, sizeof info), 0);
  EXPECT_EQ(info.size, 8 * kBlock);
  EXPECT_EQ(info.erasesize, kBlock);
}

TEST_F(MtdTest, ModifyPartitionSizeAndItsFailure) {
  MakeFlash();
  Start();
  // The move updates the sysfs offset to 14 blocks and cuts the device file to 6 blocks.
  ASSERT_EQ(VEMOMTDModifyPartitionSize("/dev/mtd2", 14 * kBlock, 6 * kBlock), 0);
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd2/offset"), std::to_string(14 * kBlock) + "\n");
  EXPECT_EQ(root_.Read("/dev/mtd2").size(), 6 * kBlock);
  // An offset of one byte is refused by the ioctl with errno 22 and logged.
  EXPECT_EQ(VEMOMTDModifyPartitionSize("/dev/mtd2", 1, kBlock), -1);
  EXPECT_THAT(Log(), HasSubstr("Failed to set the mtd info of /dev/mtd2 by ioctl, errno = 22"));
}

TEST_F(MtdTest, DirectoryEntryRequestCutsTheNameTo15Characters) {
  std::vector<FlashPartition> layout = StandardLayout();
  layout[3].name = "ABCDEFGHIJKLMNO";  // 15 characters in flash
  MakeFlash(layout);
  Start();
  FisEntryUpdate update{};
  // Only 16 bytes are copied, with no terminator, yet the entry still matches the 15-character
  // name in flash. Record 3 takes the new data length.
  std::memcpy(update.name, "ABCDEFGHIJKLMNOPQRS", 16);  // 16 characters, no terminator
  update.flash_base = 20 * kBlock;
  update.size = 4 * kBlock;
  update.data_length = 1234;
  ASSERT_EQ(VEMOMTDModifyFISEntry("/dev/mtd7", &update), 0);
  EXPECT_EQ(FisDataLength(ReadRecords()[3]), 1234u);

  std::memcpy(update.name, "nonexistent", 12);
  EXPECT_EQ(VEMOMTDModifyFISEntry("/dev/mtd7", &update), -1);
  EXPECT_THAT(Log(), HasSubstr("VEMOMTDModifyFISEntry: Failed to set the mtd info of "
                               "/dev/mtd7 by ioctl, errno = 2"));
}

TEST_F(MtdTest, NamesCompareWithoutRegardToCase) {
  MakeFlash();
  Start();
  EXPECT_STREQ(SzUPDTGetDeviceByName("fis DIRECTORY"), "/dev/mtd7");
  std::vector<FisEntry> records = ReadRecords();
  EXPECT_EQ(GetIdxByName("redboot config", records.data(), 8), 6);
  EXPECT_EQ(GetIdxByName("vemocfg", records.data(), 5), -1);

  // With the junior device table, AllLib.tgz has no device and the directory is /dev/mtd5.
  std::memcpy(gPartitionDevices, kJuniorPartitionDevices, sizeof kJuniorPartitionDevices);
  EXPECT_EQ(SzUPDTGetDeviceByName("AllLib.tgz"), nullptr);
  EXPECT_STREQ(SzUPDTGetDeviceByName("FIS Directory"), "/dev/mtd5");
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("SzUPDTGetDeviceByName("));
  EXPECT_THAT(log, HasSubstr("): unknown partition name [AllLib.tgz]"));
  EXPECT_THAT(log, HasSubstr("): unknown partition name [vemocfg]"));
}

}  // namespace
}  // namespace vemo::testing
