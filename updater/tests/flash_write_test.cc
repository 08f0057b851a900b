// Backup, write, verify and rollback of the flash on the simulated appliance.
#include "updater/flash_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flash_fixture.h"
#include "platform/handles.h"
#include "updater/patch_info.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The partitions the update plans to write in the resize example, with their images
// and the geometry they get: zImage grows by two blocks taken from rd.gz.
struct Planned {
  const char* device;
  const char* name;
  const char* file;
  std::string image;
  uint32_t start_block;
  uint32_t blocks;
};

std::vector<Planned> PlannedPartitions() {
  return {
      {"mtd0", "RedBoot", "RedBoot.msys", Image(3 * kBlock + 1, 'R'), 0, 4},
      {"mtd1", "zImage", "zImage", Image(10 * kBlock, 'Z'), 4, 10},
      {"mtd2", "rd.gz", "rd.bin", Image(5 * kBlock - 7, 'D'), 14, 6},
      {"mtd3", "AllLib.tgz", "AllLib.tgz", Image(3 * kBlock, 'L'), 20, 4},
  };
}

// Bytes as hexadecimal 32-bit words in the order stored, separated by spaces.
std::string HexWords(const std::string& bytes) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 4 == 0) {
      text += ' ';
    }
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    text += digits;
  }
  return text;
}

class FlashWriteTest : public FlashTest {
 protected:
  // Makes the flash, the simulation with `sim_conf`, the images and the plan.
  void Prepare(const std::string& sim_conf = "") {
    MakeFlash();
    root_.Write("/.sim.conf", sim_conf);
    before_ = FlashSnapshot();
    Start();
    for (const Planned& p : PlannedPartitions()) {
      WriteImage(p.file, p.image);
    }
    records_ = ReadRecords();
    ASSERT_EQ(UPDTInitPatchInfo(records_.data(), Count()), 0);
  }

  // Installs the simulation again with `sim_conf`, its faults counted from here, and
  // makes the plan again.
  void Restart(const std::string& sim_conf) {
    root_.Write("/.sim.conf", sim_conf);
    Start();
    ASSERT_EQ(UPDTInitPatchInfo(records_.data(), Count()), 0);
  }

  int Count() const { return static_cast<int>(records_.size()); }

  // Checks that every planned partition holds its image and its planned geometry,
  // and that its directory entry says so; the progress ends at 100 also after retries
  // (each attempt starts again from the bytes done before the partition).
  void ExpectWritten() {
    EXPECT_EQ(progress_->done, progress_->total);
    EXPECT_EQ(Progress(), "P:100:");
    std::vector<FisEntry> records = ReadRecords();
    for (const Planned& p : PlannedPartitions()) {
      SCOPED_TRACE(p.name);
      const std::string bytes = root_.Read(std::string("/dev/") + p.device);
      EXPECT_EQ(bytes, p.image + std::string(size_t{p.blocks} * kBlock - p.image.size(), '\xff'));
      const std::string geometry = std::string("/sys/class/mtd/") + p.device + "/";
      EXPECT_EQ(root_.Read(geometry + "offset"), std::to_string(p.start_block * kBlock) + "\n");
      EXPECT_EQ(root_.Read(geometry + "size"), std::to_string(p.blocks * kBlock) + "\n");
      const FisEntry& record = records[GetIdxByName(p.name, records.data(), Count())];
      EXPECT_EQ(FisFlashBase(record), p.start_block * kBlock);
      EXPECT_EQ(FisSize(record), p.blocks * kBlock);
      EXPECT_EQ(FisDataLength(record), p.image.size());
    }
  }

  std::map<std::string, std::string> before_;
  std::vector<FisEntry> records_;
};

TEST_F(FlashWriteTest, UpdateBacksUpThenWritesEveryPlannedPartition) {
  Prepare();
  ASSERT_EQ(UPDTBackupOldPartition(records_.data(), Count(), progress_.get()), 0);
  EXPECT_EQ(Progress(), "P:65:");
  EXPECT_EQ(progress_->saved, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  for (int i = 0; i < 8; ++i) {
    const std::string name(FisName(records_[i]));
    EXPECT_EQ(ReadHostFile(patch_dir_ + "/b@ckup/mtd_" + name),
              before_["/dev/mtd" + std::to_string(i)])
        << name;
  }
  EXPECT_THAT(Log(), HasSubstr("): copy [/dev/mtd6] to [/volume1/upd@te/b@ckup/mtd_RedBoot "
                               "Config]"));

  ASSERT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), 0);
  ExpectWritten();
  // The flash directory is big-endian, the same bytes on every build: the words after
  // each written record's name (flash base, memory base, size, entry point, length).
  const std::string directory = root_.Read("/dev/mtd7");
  const char* const kFields[] = {
      "00000000 80000000 00004000 00001000 00003001",  // RedBoot
      "00004000 80004000 0000a000 00001000 0000a000",  // zImage
      "0000e000 8000c000 00006000 00001000 00004ff9",  // rd.gz
      "00014000 80014000 00004000 00001000 00003000",  // AllLib.tgz
  };
  for (size_t i = 0; i < std::size(kFields); ++i) {
    EXPECT_EQ(HexWords(directory.substr(i * 256 + 16, 20)), kFields[i]) << "record " << i;
  }
  EXPECT_EQ(progress_->total, 2 * (21 * uint64_t{kBlock} - 6));  // written once, read once
  for (const char* untouched : {"/dev/mtd4", "/dev/mtd5", "/dev/mtd6"}) {
    EXPECT_EQ(root_.Read(untouched), before_[untouched]) << untouched;
  }
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("UPDTDoPatch("));
  EXPECT_THAT(log, HasSubstr("): NEED RESIZE THE PARTITION"));
  EXPECT_THAT(log, HasSubstr("UPDTDoPatch: skip updating [vendor]"));
  EXPECT_THAT(log, HasSubstr("updater:N(UPDTDoPatch) Try to Verify MTD Partition(/dev/mtd2), "
                             "[0/3]..."));
  EXPECT_THAT(log, HasSubstr("UPDTDoPatch: Finish updating [AllLib.tgz]"));
}

TEST_F(FlashWriteTest, PatchDirectoryNameIsOnlyTextInCommands) {
  Prepare();
  const std::string odd = patch_dir_ + "/it's $(touch pwned) `touch pwned`";
  for (const Planned& p : PlannedPartitions()) {
    WriteHostFile(odd + "/" + p.file, p.image);
  }
  std::snprintf(gszPatchDirectory, sizeof gszPatchDirectory, "%s", odd.c_str());
  ASSERT_EQ(UPDTBackupOldPartition(records_.data(), Count(), progress_.get()), 0);
  EXPECT_EQ(ReadHostFile(odd + "/b@ckup/mtd_RedBoot Config"), before_["/dev/mtd6"]);
  ASSERT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), 0);
  ExpectWritten();
  ASSERT_EQ(UPDTRollBack(records_.data(), Count()), 0);
  EXPECT_EQ(FlashSnapshot(), before_);
  EXPECT_FALSE(root_.Exists("/volume1/upd@te/pwned"));
}

TEST_F(FlashWriteTest, VerifyMismatchIsRetried) {
  Prepare("fault.corrupt.mtd1=1\n");
  ASSERT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), 0);
  ExpectWritten();
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("updater:N(UPDTVerifyFile) compare file [/volume1/upd@te/zImage] vs "
                             "[/dev/mtd1] error at offset 0x0"));
  EXPECT_THAT(log, HasSubstr("Try to Verify MTD Partition(/dev/mtd1), [0/3]..."));
  EXPECT_THAT(log, HasSubstr("Try to Erase MTD Partition(/dev/mtd1), [1/3]..."));
  EXPECT_THAT(log, HasSubstr("Try to Verify MTD Partition(/dev/mtd1), [1/3]..."));
  EXPECT_THAT(log, Not(HasSubstr("[2/3]")));
}

// A reader of the progress file sees every change of the percentage, the drop back to
// the partition's start value of the retry included, and no record twice in a row.
TEST_F(FlashWriteTest, ProgressRecordsChangeWithThePercentageOnly) {
  MakeFlash();
  root_.Write("/.sim.conf", "fault.corrupt.mtd1=1\n");
  const std::string fifo = root_.Host("/tmp/update.progress");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const platform::UniqueFd reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_GE(reader.get(), 0);
  Start();
  for (const Planned& p : PlannedPartitions()) {
    WriteImage(p.file, p.image);
  }
  records_ = ReadRecords();
  ASSERT_EQ(UPDTInitPatchInfo(records_.data(), Count()), 0);
  ASSERT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), 0);

  std::string expected;
  std::vector<int> distinct;
  for (const int percent : progress_->percents) {
    if (distinct.empty() || distinct.back() != percent) {
      distinct.push_back(percent);
      expected += "P:" + std::to_string(percent) + ":      ";
    }
  }
  ASSERT_FALSE(std::is_sorted(distinct.begin(), distinct.end())) << "the retry drops back";
  EXPECT_EQ(distinct.front(), 60);
  EXPECT_EQ(distinct.back(), 100);
  std::string seen(expected.size() + 64, '\0');
  const ssize_t n = read(reader.get(), seen.data(), seen.size());
  seen.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
  EXPECT_EQ(seen, expected);
}

TEST_F(FlashWriteTest, ThreeFailedAttemptsThenRollbackRestoresTheFlash) {
  Prepare("fault.erase.mtd2=1,2,3\n");
  ASSERT_EQ(UPDTBackupOldPartition(records_.data(), Count(), progress_.get()), 0);
  EXPECT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), -1);
  EXPECT_THAT(Log(), HasSubstr("updater:N(UPDTDoPatch) Try to Update [/dev/mtd2] 3 counts "
                               "failed ..."));
  EXPECT_NE(root_.Read("/sys/class/mtd/mtd1/size"), before_["/sys/class/mtd/mtd1/size"]);

  ASSERT_EQ(UPDTRollBack(records_.data(), Count()), 0);
  EXPECT_EQ(FlashSnapshot(), before_);
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("UPDTRollBack: skip recoverying [vemocfg]"));
  EXPECT_THAT(log, HasSubstr("updater:N(UPDTRollBack) VEMOMTDErasePartition(/dev/mtd3)..."));
}

TEST_F(FlashWriteTest, NothingMarkedLeavesTheFlashAlone) {
  MakeFlash();
  Start();
  records_ = ReadRecords();
  ASSERT_EQ(UPDTInitPatchInfo(records_.data(), Count()), 0);
  const auto before = FlashSnapshot();
  EXPECT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), 0);
  EXPECT_EQ(UPDTRollBack(records_.data(), Count()), 0);
  EXPECT_EQ(FlashSnapshot(), before);
  EXPECT_EQ(root_.Read("/sys/class/mtd/mtd1/locked"), "1\n");
  EXPECT_THAT(Log(), HasSubstr("UPDTDoPatch: skip updating [RedBoot]"));
  EXPECT_THAT(Log(), HasSubstr("UPDTDoPatch: skip updating [FIS Directory]"));
}

TEST_F(FlashWriteTest, BackupOfAPartitionMissingFromTheTableFails) {
  std::vector<FlashPartition> layout = StandardLayout();
  layout.push_back({"extra", 30, 1, 0});
  MakeFlash(layout);
  Start();
  records_ = ReadRecords();
  const auto before = FlashSnapshot();
  EXPECT_EQ(UPDTBackupOldPartition(records_.data(), Count(), progress_.get()), -1);
  EXPECT_THAT(Log(), HasSubstr("): fail to get device path"));
  EXPECT_EQ(FlashSnapshot(), before);
}

TEST_F(FlashWriteTest, ImagesOfAnotherLengthAreLoggedNotFailed) {
  MakeFlash();
  Start();
  root_.Write("/sys/class/mtd/mtd1/locked", "0\n");
  WriteImage("zImage", "kernel");
  const std::string image = patch_dir_ + "/zImage";
  EXPECT_EQ(UPDTCopyFile(image.c_str(), "/dev/mtd1", 10, 4, nullptr), 0);
  EXPECT_EQ(UPDTVerifyFile(image.c_str(), "/dev/mtd1", 10, 4, nullptr), 0);
  EXPECT_EQ(root_.Read("/dev/mtd1").substr(0, 7), "kernel" + PartitionBytes(1, 7).substr(6));
  EXPECT_THAT(Log(), HasSubstr("updater:N(UPDTCopyFile) read file [/volume1/upd@te/zImage] only "
                               "6 bytes, 10 bytes needed"));
  EXPECT_THAT(Log(), HasSubstr("updater:N(UPDTVerifyFile) read file [/volume1/upd@te/zImage] only "
                               "6 bytes, 10 bytes needed"));
  EXPECT_EQ(UPDTCopyFile(image.c_str(), "/dev/mtd1", 0, 4, nullptr), -1);
  EXPECT_EQ(UPDTCopyFile((patch_dir_ + "/none").c_str(), "/dev/mtd1", 10, 4, nullptr), -1);
  EXPECT_THAT(Log(), HasSubstr("updater:N(UPDTCopyFile) open [/volume1/upd@te/none] error: (2) "));
}

// Every fault kind on every planned partition: the write fails at once (open of the
// geometry request, geometry, directory entry), retries and succeeds (one fault of
// the unlock-erase-write-verify sequence) or fails after three attempts (the same
// fault three times); the rollback then restores the flash exactly. The faults count
// from the end of the backup.
class FaultMatrixTest : public FlashWriteTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(FaultMatrixTest, WriteFailsOrRetriesAndRollbackRestores) {
  const size_t position = GetParam();  // of the partition among the planned ones
  const std::string device = PlannedPartitions()[position].device;
  struct Case {
    std::string conf;
    bool written;
  };
  std::vector<Case> cases = {
      {"fault.open." + device + "=1", false},
      {"fault.resize." + device + "=1", false},
      {"fault.fis.mtd7=" + std::to_string(position + 1), false},
  };
  for (const char* kind : {"write", "corrupt", "info", "unlock", "erase"}) {
    const std::string key = std::string("fault.") + kind + "." + device;
    cases.push_back({key + "=1", true});
    cases.push_back({key + "=1,2,3", false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    Reset();
    Prepare();
    ASSERT_EQ(UPDTBackupOldPartition(records_.data(), Count(), progress_.get()), 0);
    Restart(c.conf + "\n");
    EXPECT_EQ(UPDTDoPatch(records_.data(), Count(), progress_.get()), c.written ? 0 : -1);
    if (c.written) {
      ExpectWritten();
      EXPECT_THAT(Log(), HasSubstr("[1/3]"));
    } else {
      EXPECT_THAT(Log(), Not(HasSubstr("Finish updating [" +
                                       std::string(PlannedPartitions()[position].name))));
    }
    ASSERT_EQ(UPDTRollBack(records_.data(), Count()), 0);
    EXPECT_EQ(FlashSnapshot(), before_);
  }
}

INSTANTIATE_TEST_SUITE_P(PlannedPartitions, FaultMatrixTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace vemo::testing
