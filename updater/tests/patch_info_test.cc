// The flash patch plan on the simulated flash.
#include "updater/patch_info.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flash_fixture.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;

// size_t{blocks} widens the count before multiplying, so the product is computed in size_t.
std::string Blocks(uint32_t blocks, char fill = 'i') {
  return std::string(size_t{blocks} * kBlock, fill);
}

// Plan hands the flash directory records to the planner, which leaves its results in gPatchInfo,
// gFlashSize and gEraseBlockSize.
class PatchInfoTest : public FlashTest {
 protected:
  int Plan() {
    std::vector<FisEntry> records = ReadRecords();
    return UPDTInitPatchInfo(records.data(), static_cast<int>(records.size()));
  }
};

// Each balance is the partition's blocks minus the image's blocks: zImage 8-10=-2, rd.gz 8-5=3,
// AllLib.tgz 4-3=1; rd.gz gives up 2 blocks, so zImage grows to blocks 4 to 14 and rd.gz shrinks
// to 14 to 20.
TEST_F(PatchInfoTest, ResizeExampleMovesBlocksFromRdGzToZImage) {
  MakeFlash();
  Start();
  WriteImage("zImage", Blocks(10));
  WriteImage("rd.bin", Blocks(5));
  WriteImage("AllLib.tgz", Blocks(3));
  ASSERT_EQ(Plan(), 0);
  EXPECT_EQ(gEraseBlockSize, kBlock);
  EXPECT_EQ(gFlashSize, 26 * kBlock);
  EXPECT_THAT(Log(), HasSubstr("flashsize = 0x0001A000, eraseblock = 0x00001000"));
  EXPECT_EQ(gPatchInfo[1].balance, -2);
  EXPECT_EQ(gPatchInfo[2].balance, 3);
  EXPECT_EQ(gPatchInfo[3].balance, 1);
  // A negative balance means a resize is still needed; after the adjustment none remains.
  EXPECT_EQ(UPDTNeedResize(gPatchInfo, 8), 1);

  ASSERT_EQ(ErrUPDTAdjustPartitionSize(gPatchInfo, 8), 0);
  const struct {
    uint32_t start_block, blocks;
    int32_t delta;
    uint32_t need_update;
  } kExpected[] = {
      {0, 4, 0, 0},  {4, 10, 2, 1}, {14, 6, -2, 1}, {20, 4, 0, 1},
      {24, 2, 0, 0}, {26, 2, 0, 0}, {28, 1, 0, 0},  {29, 1, 0, 0},
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(gPatchInfo[i].partition);
    EXPECT_EQ(gPatchInfo[i].start, kExpected[i].start_block * kBlock);
    EXPECT_EQ(gPatchInfo[i].size, kExpected[i].blocks * kBlock);
    EXPECT_EQ(gPatchInfo[i].delta, kExpected[i].delta);
    EXPECT_EQ(gPatchInfo[i].need_update, kExpected[i].need_update);
  }
  EXPECT_EQ(UPDTNeedResize(gPatchInfo, 8), 0);
}

// Images count in whole erase blocks: 1 byte takes 1 block (8-1=7), 8 blocks give 0, and one more
// byte takes a ninth block (-1), while data_length keeps the exact byte count.
TEST_F(PatchInfoTest, ImagesNeedWholeEraseBlocks) {
  const struct {
    uint32_t bytes;
    int32_t balance;
  } kCases[] = {{1, 7}, {8 * kBlock, 0}, {8 * kBlock + 1, -1}};
  MakeFlash();
  Start();
  for (const auto& c : kCases) {
    // The table is restored before each case, because every plan writes its results into it.
    std::memcpy(gPatchInfo, kStandardPatchInfo, sizeof kStandardPatchInfo);
    WriteImage("zImage", std::string(c.bytes, 'z'));
    ASSERT_EQ(Plan(), 0) << c.bytes;
    EXPECT_EQ(gPatchInfo[1].balance, c.balance) << c.bytes;
    EXPECT_EQ(gPatchInfo[1].data_length, c.bytes);
    EXPECT_EQ(gPatchInfo[1].start, 4 * kBlock);
    EXPECT_EQ(gPatchInfo[1].size, 8 * kBlock);
    EXPECT_EQ(gPatchInfo[1].need_update, 1u);
  }
}

// Without an image, rd.gz keeps its current data length of 6 blocks, its balance of 2 and
// need_update 0, and the missing file is logged.
TEST_F(PatchInfoTest, MissingImageLeavesThePartitionAsItIs) {
  MakeFlash();
  Start();
  ASSERT_EQ(Plan(), 0);
  const PatchInfo& rd = gPatchInfo[2];
  EXPECT_EQ(rd.start, 12 * kBlock);
  EXPECT_EQ(rd.size, 8 * kBlock);
  EXPECT_EQ(rd.data_length, 6 * kBlock);
  EXPECT_EQ(rd.balance, 2);
  EXPECT_EQ(rd.need_update, 0u);
  EXPECT_THAT(Log(), HasSubstr("): file [rd.bin] not included in the patch package "));
  EXPECT_THAT(Log(), HasSubstr("PATCHINFO: part[rd.gz] file[rd.bin] start = [0x0000C000] "
                               "size[0x32768] datalen=[0x00006000] nblock[0] balance[2] "
                               "fneedupdate[0]"));
}

// Together the images take 4+8+8+4+2=26 blocks, exactly the flash span; one more byte in zImage
// makes 27 and fails the plan.
TEST_F(PatchInfoTest, BlockTotalMayFillTheFlashSpanButNotExceedIt) {
  MakeFlash();
  Start();
  WriteImage("RedBoot.msys", Blocks(4));
  WriteImage("zImage", Blocks(8));
  WriteImage("rd.bin", Blocks(8));
  WriteImage("AllLib.tgz", Blocks(4));
  WriteImage("vendor", Blocks(2));
  EXPECT_EQ(Plan(), 0);
  std::memcpy(gPatchInfo, kStandardPatchInfo, sizeof kStandardPatchInfo);
  WriteImage("zImage", Blocks(8) + "z");
  EXPECT_EQ(Plan(), -1);
  EXPECT_THAT(Log(), HasSubstr("): the binary size exceeds flash size limit(total = 27)"));
}

// The current boot loader in mtd0 is compared through cksum; padding with 0xff up to the partition
// size does not count as a difference, and when cksum fails nothing is scheduled, and the
// temporary buffer file is removed in every case.
TEST_F(PatchInfoTest, BootLoaderIsWrittenOnlyWhenItDiffers) {
  const std::string image = Blocks(3, 'r') + "tail";
  const struct {
    const char* what;
    std::string image;
    bool broken_cksum;
    uint32_t need_update;
  } kCases[] = {
      {"equal but for the erased padding", image, false, 0},
      {"one byte differs", std::string(image).replace(100, 1, "x"), false, 1},
      {"cksum cannot run", std::string(image).replace(100, 1, "x"), true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Reset();
    MakeFlash();
    // mtd0 is filled out to the 4-block RedBoot partition with erased 0xff bytes.
    root_.Write("/dev/mtd0", image + std::string(4 * size_t{kBlock} - image.size(), '\xff'));
    if (c.broken_cksum) {
      root_.Write("/usr/bin/cksum", "#!/bin/sh\nexit 127\n", 0755);
    }
    Start();
    WriteImage("RedBoot.msys", c.image);
    ASSERT_EQ(Plan(), 0);
    EXPECT_EQ(gPatchInfo[0].need_update, c.need_update);
    EXPECT_FALSE(root_.Exists("/tmp/imgbuff.tmp"));
    EXPECT_EQ(Log().find("Skipping RedBoot.msys due to the checksum matches") != std::string::npos,
              c.need_update == 0);
  }
}

// Every bad layout or image must fail with its own message and leave the simulated flash exactly
// as it was before.
TEST_F(PatchInfoTest, BadFlashOrImagesFailThePlanAndTouchNothing) {
  auto layout_with = [](auto change) {
    std::vector<FlashPartition> layout = StandardLayout();
    change(layout);
    return layout;
  };
  const struct {
    const char* what;
    std::vector<FlashPartition> layout;
    const char* zimage;  // NULL: none
    const char* erasesize;
    const char* message;
  } kCases[] = {
      {"erase size 0", StandardLayout(), nullptr, "0", "): gEraseBlockSize == 0"},
      {"kernel after the flash directory", layout_with([](auto& l) { l[1].start_block = 30; }),
       nullptr, nullptr, "): ulAddrMtd7 = 1d000, ulAddrMtd0 = 1e000, ulSizeMtd7 = 1000"},
      {"no kernel record", layout_with([](auto& l) { l[1].name = "kernel"; }), nullptr, nullptr,
       "): get idx of partition 1 [zImage] fail"},
      {"zero-sized partition", layout_with([](auto& l) { l[3].blocks = 0; }), nullptr, nullptr,
       "): partition [AllLib.tgz] has no size"},
      {"overlapping partitions", layout_with([](auto& l) { l[2].start_block = 10; }), nullptr,
       nullptr, "): partition [zImage] overlaps [rd.gz]"},
      {"record not in the table", layout_with([](auto& l) { l[5].name = "other"; }), nullptr,
       nullptr, "): get idx of partition 5 [vemocfg] fail"},
      {"empty image", StandardLayout(), "", nullptr, "): file [zImage] is empty"},
      {"image larger than the flash", StandardLayout(), "large", nullptr,
       "): the binary size exceeds flash size limit(total = 27)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Reset();
    MakeFlash(c.layout);
    if (c.erasesize != nullptr) {
      root_.Write("/sys/class/mtd/mtd7/erasesize", c.erasesize);
    }
    Start();
    if (c.zimage != nullptr) {
      // "large" stands for 27 blocks, one more than the 26-block span.
      WriteImage("zImage", std::string(c.zimage) == "large" ? Blocks(27) : c.zimage);
    }
    // The snapshot taken beforehand shows that a failed plan writes nothing.
    const auto before = FlashSnapshot();
    EXPECT_EQ(Plan(), -1);
    EXPECT_THAT(Log(), HasSubstr(c.message));
    EXPECT_EQ(FlashSnapshot(), before);
  }
}

// zImage is one block short; RedBoot before it has 3 spare blocks, so it gives 1 block, shrinks to
// 3 blocks and is marked for update, and zImage moves to block 3 with 5 blocks.
TEST(AdjustPartitionSizeTest, DonorChoice) {
  // No Plan runs here, so the erase block size the adjustment works in is set directly.
  gEraseBlockSize = kBlock;
  PatchInfo first_gives[] = {
      {"RedBoot", "", 0, 0, 4 * kBlock, 3, 0, 0},
      {"zImage", "", 4 * kBlock, 0, 4 * kBlock, -1, 0, 1},
      {"vendor", "", 8 * kBlock, 0, 4 * kBlock, 5, 0, 0},  // configuration: never a donor
      {nullptr, nullptr, 0, 0, 0, 0, 0, 0},
  };
  ASSERT_EQ(ErrUPDTAdjustPartitionSize(first_gives, 3), 0);
  EXPECT_EQ(first_gives[0].size, 3 * kBlock);
  EXPECT_EQ(first_gives[0].need_update, 1u);
  EXPECT_EQ(first_gives[1].start, 3 * kBlock);
  EXPECT_EQ(first_gives[1].size, 5 * kBlock);
  EXPECT_EQ(first_gives[2].start, 8 * kBlock);
  EXPECT_EQ(first_gives[2].delta, 0);

  PatchInfo none_gives[] = {
      {"RedBoot", "", 0, 0, 4 * kBlock, 0, 0, 0},
      {"zImage", "", 4 * kBlock, 0, 4 * kBlock, -1, 0, 1},
      {"vemocfg", "", 8 * kBlock, 0, 4 * kBlock, 5, 0, 0},
      {nullptr, nullptr, 0, 0, 0, 0, 0, 0},
  };
  // RedBoot has no spare block and vemocfg is not taken although it has 5, so the adjustment fails
  // and zImage keeps its size.
  EXPECT_EQ(ErrUPDTAdjustPartitionSize(none_gives, 3), -1);
  EXPECT_EQ(none_gives[1].size, 4 * kBlock);
}

}  // namespace
}  // namespace vemo::testing
