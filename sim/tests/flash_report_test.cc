// The tool's flash report and flash patch plan.
#include "sim/flash_report.h"
#include "updater/flash_report.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/flash_layout.h"
#include "tool_fixture.h"
#include "updater/mtd.h"
#include "updater/patch_info.h"

namespace vemo::testing {
namespace {

using ::testing::AllOf;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kBlock = sim::kEraseBlock;

// The report's line of a partition (after the record number of the flash report), ""
// when there is none.
std::string LineOf(const std::string& report, const std::string& name) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // Leading digits or dashes are the record number. For "1  zImage  0x..." at is 1, and rest
    // starts at "zImage" once the following spaces are skipped. A line with no leading number (at
    // is 0), or one made only of such characters (npos), is compared whole.
    size_t at = line.find_first_not_of("0123456789-");
    std::string rest =
        at != 0 && at != std::string::npos ? line.substr(line.find_first_not_of(' ', at)) : line;
    // The name must be followed by a space, so "RedBoot" does not match the "RedBoot Config" line;
    // the whole line, number included, is returned.
    if (rest.rfind(name + " ", 0) == 0) {
      return line;
    }
  }
  return "";
}

class FlashReportTest : public ToolTest {
 protected:
  // Replaces the flash directory's records (the partitions stay as they are).
  void WriteDirectory(const std::vector<sim::FlashPartition>& records) const {
    // Starts and sizes are given in erase blocks and turned into bytes. The directory is padded
    // with 0xff, the erased state, to one full erase block on /dev/mtd7, so the records must fit
    // in one block and only the standard model's directory device is written.
    std::string directory;
    for (const sim::FlashPartition& p : records) {
      directory += sim::FisRecord(p.name, p.start_block * kBlock, p.blocks * kBlock, p.data_length);
    }
    root_.Write("/dev/mtd7", directory + std::string(kBlock - directory.size(), '\xff'));
  }

  // A patch whose kernel needs two erase blocks more than its partition has, with the
  // ramdisk image that the resize moves.
  void GrownKernelPatch(bool with_ramdisk = true) const {
    // 26 erase blocks less 1000 bytes still takes 26 blocks, two more than zImage's 24-block
    // partition (0x180000 bytes); rd.bin, at 40 blocks, fits the rd.gz partition even after it
    // shrinks.
    std::vector<std::string> args = {"patch", patch_dir_, "4.2.2100",
                                     Image("zImage", 26 * kBlock - 1000)};
    if (with_ramdisk) {
      args.push_back(Image("rd.bin", 40 * size_t{kBlock}));
    }
    RunResult result = Sim(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
  }
};

TEST_F(FlashReportTest, ShowsRecordsGeometryAndCrcs) {
  Create();
  RunResult result = Sim({"show", root_.root()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_THAT(result.out,
              HasSubstr("Flash directory on /dev/mtd7: 8 records, erase block 0x00010000"));
  // Record 1 is zImage, starting at block 4 (0x40000), spanning 24 blocks (0x180000) and holding
  // 0x160000 bytes of data; the first 51 characters cover those columns.
  EXPECT_EQ(LineOf(result.out, "zImage").substr(0, 51),
            "1  zImage          0x00040000 0x00180000 0x00160000");
  // A layout as Create writes it raises none of the report's flag words.
  EXPECT_THAT(result.out, Not(ContainsRegex("OVERLAPS|GAP|differs|NO |DEVICE|DATA|NOT")));
  // Each partition's CRC is that of cksum.
  RunResult cksum = root_.Run("/usr/bin/cksum", {root_.Host("/dev/mtd2")});
  // cksum prints the CRC first, then the byte count and the file name.
  const std::string crc = cksum.out.substr(0, cksum.out.find(' '));
  EXPECT_THAT(LineOf(result.out, "rd.gz"), HasSubstr(" " + crc));
}

TEST_F(FlashReportTest, FlagsOverlapsGapsAndDisagreements) {
  Create();
  std::vector<sim::FlashPartition> records = sim::StandardFlash();
  records[1].blocks += 1;               // zImage runs into rd.gz
  records[3].blocks -= 1;               // AllLib.tgz ends a block before vendor
  records[5].data_length = 9 * kBlock;  // vemocfg's data longer than the partition
  records[6].name = "Spare";            // no device of the model, and RedBoot Config has no record
  WriteDirectory(records);
  RunResult result = Sim({"show", root_.root()});
  // Any flagged record makes show exit with status 1.
  EXPECT_EQ(result.exit_status, 1) << result.err;
  // zImage's record no longer agrees with its device's geometry, while rd.gz keeps its record and
  // is flagged only as overlapped.
  EXPECT_THAT(LineOf(result.out, "zImage"), HasSubstr("GEOMETRY differs"));
  EXPECT_THAT(LineOf(result.out, "rd.gz"),
              AllOf(HasSubstr("OVERLAPS zImage"), Not(HasSubstr("GEOMETRY"))));
  EXPECT_THAT(LineOf(result.out, "AllLib.tgz"), HasSubstr("GEOMETRY differs"));
  EXPECT_THAT(LineOf(result.out, "vendor"), HasSubstr("GAP of 0x00010000 before"));
  EXPECT_THAT(LineOf(result.out, "vemocfg"), HasSubstr("DATA exceeds size"));
  EXPECT_THAT(LineOf(result.out, "Spare"), HasSubstr("NO device of this model"));
  EXPECT_THAT(LineOf(result.out, "RedBoot Config"), HasSubstr("NO directory record"));
  EXPECT_THAT(LineOf(result.out, "FIS Directory"), Not(HasSubstr("GAP")));
  // The map marks the flagged records.
  EXPECT_THAT(result.out, HasSubstr("\nmarks: ! flagged in the table\n"));
}

TEST(FlashMapTest, DrawsPartitionsToScaleWithGapsMarksAndKey) {
  const uint64_t block = kBlock;  // the map's offsets and sizes are 64-bit
  const std::vector<updater::MapPartition> partitions = {{"zImage", 0, 32 * block},
                                                         {"rd.gz", 40 * block, 22 * block},
                                                         {"FIS Directory", 62 * block, 2 * block}};
  const std::vector<updater::MapMark> marks = {{60 * block, 2 * block, '+', "grown"},
                                               {40 * block, 22 * block, '>', "moved"},
                                               {0, block, '!', "flagged"}};
  // A 4 MB flash of 64 blocks: the 8 blocks between zImage and rd.gz are drawn as dots, FIS
  // Directory is too narrow for its name and appears as key 2, and where the grown and moved marks
  // overlap at the end of rd.gz the map shows +.
  EXPECT_EQ(updater::FlashMap(partitions, marks, 64 * block, block),
            "Flash map (0x00400000 bytes, 64 erase blocks of 0x00010000; partitions to scale):\n"
            "|zImage                             |........|rd.gz                   |2|\n"
            " !!                                           >>>>>>>>>>>>>>>>>>>>>+++\n"
            "0x00000000                                                     0x00400000\n"
            "key: 2 FIS Directory\n"
            "marks: + grown, > moved, ! flagged\n");
  // A flash size of 0 gives an empty map.
  EXPECT_EQ(updater::FlashMap(partitions, {}, 0, kBlock), "");
}

TEST_F(FlashReportTest, UnreadableDirectoryFails) {
  Create();
  root_.Write("/dev/mtd7", std::string(kBlock, 'x'));  // no erased record before the end
  RunResult result = Sim({"show", root_.root()});
  // An unreadable directory is reported on standard output, with exit status 1.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.out, HasSubstr("cannot be read"));
}

TEST_F(FlashReportTest, PlanMovesTwoBlocksToTheGrownKernelWithoutWriting) {
  Create();
  GrownKernelPatch();
  const auto before = sim::FlashFiles(root_.root());
  // plan reads both the root's flash and the patch, and prints the resulting plan.
  RunResult result = Sim({"plan", root_.root(), patch_dir_});
  ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_THAT(result.out, HasSubstr("resize planned"));
  // zImage grows from 24 to 26 blocks (0x180000 to 0x1A0000); the last columns show the 26 blocks
  // its image needs and a balance of -2 for its current partition.
  EXPECT_THAT(LineOf(result.out, "zImage"),
              AllOf(HasSubstr("write, grow +2"), HasSubstr("0x00180000 -> 0x001A0000"),
                    ContainsRegex(" 26 +-2$")));
  // rd.gz gives up the two blocks: its start moves from block 28 (0x1C0000) to block 30 (0x1E0000)
  // and its size drops from 48 blocks (0x300000) to 46 (0x2E0000), so every later partition stays
  // where it is.
  EXPECT_THAT(LineOf(result.out, "rd.gz"),
              AllOf(HasSubstr("write, move +2, shrink -2"), HasSubstr("0x001C0000 -> 0x001E0000"),
                    HasSubstr("0x00300000 -> 0x002E0000")));
  for (const char* kept : {"RedBoot", "AllLib.tgz", "vendor", "vemocfg", "FIS Directory"}) {
    EXPECT_THAT(LineOf(result.out, kept), HasSubstr(" keep ")) << kept;
  }
  EXPECT_THAT(result.out, Not(HasSubstr("WARNING")));
  EXPECT_THAT(result.out,
              HasSubstr("\n   ************++ >>>>>>>>>>>>>>>>>>>>>\n"));  // under zImage, rd.gz
  EXPECT_THAT(result.out, HasSubstr("\nblocks: erase blocks the image needs"));
  EXPECT_THAT(result.out, HasSubstr("\nbalance: erase blocks the partition would leave free"));
  // The plan writes nothing, so the flash files are exactly as they were before.
  EXPECT_EQ(sim::FlashFiles(root_.root()), before);
}

TEST_F(FlashReportTest, PlanWarnsOfAMovedPartitionWithoutImage) {
  Create();
  GrownKernelPatch(/*with_ramdisk=*/false);
  RunResult result = Sim({"plan", root_.root(), patch_dir_});
  // rd.gz must move, but the patch has no rd.bin to rewrite it from, so the plan warns and exits
  // with 1.
  EXPECT_EQ(result.exit_status, 1) << result.out;
  EXPECT_THAT(LineOf(result.out, "rd.gz"), HasSubstr("write, move +2, shrink -2"));
  // The problem comes first.
  EXPECT_EQ(result.out.rfind("WARNING: the plan writes a partition from \"rd.bin\"", 0), 0u);
}

TEST_F(FlashReportTest, PlanFailuresShowTheReason) {
  // A 125-block kernel exceeds what the 128-block flash can hold; a 38-block kernel leaves no
  // partition enough blocks to give; a one-block kernel fails only because the directory holds
  // overlapping records.
  const struct {
    const char* what;
    size_t kernel_bytes;
    bool overlap;
    const char* reason;
  } kCases[] = {
      {"images larger than the flash", 125 * size_t{kBlock}, false, "exceeds flash size limit"},
      {"no partition has room", 38 * size_t{kBlock}, false, "negative balance"},
      {"overlapping records", kBlock, true, "overlaps"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Removing the root's parent also clears patch_dir_, which the patch command would refuse to
    // reuse; create_directories then restores the empty root for Create.
    std::filesystem::remove_all(root_.root() + "/..");
    std::filesystem::create_directories(root_.root());
    Create();
    if (c.overlap) {
      std::vector<sim::FlashPartition> records = sim::StandardFlash();
      records[1].blocks += 1;
      WriteDirectory(records);
    }
    ASSERT_EQ(Sim({"patch", patch_dir_, "4.2.2100", Image("zImage", c.kernel_bytes)}).exit_status,
              0);
    RunResult result = Sim({"plan", root_.root(), patch_dir_});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_THAT(result.out, AllOf(HasSubstr("The flash patch plan fails"), HasSubstr(c.reason)));
  }
}

}  // namespace
}  // namespace vemo::testing

#ifdef UPDATER_BINARY
namespace vemo::testing {
namespace {

// The plan's final start and size of a partition, and its action.
struct Planned {
  // The action column, and the hex start and size after the plan has run, read from one line of
  // the plan's table.
  std::string action;
  uint32_t start = 0;
  uint32_t size = 0;
};

std::string Trimmed(const std::string& text) {
  // Strips spaces at both ends; a field of spaces only gives "".
  size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? ""
                                    : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

Planned PlannedOf(const std::string& plan, const std::string& name) {
  const std::string line = LineOf(plan, name);
  Planned planned;
  // The plan's table has fixed columns: the action in 32 to 57, the start in 59 to 82 and the size
  // in 84 to 107.
  planned.action = Trimmed(line.substr(32, 26));
  const std::string start = Trimmed(line.substr(59, 24));
  const std::string size = Trimmed(line.substr(84, 24));
  // A changed field reads "old -> new", and the text after the last space is the planned value. A
  // kept field has no space, so rfind gives npos, npos + 1 wraps to 0, and the whole field is
  // taken. Base 16 accepts the 0x prefix.
  planned.start =
      static_cast<uint32_t>(std::stoul(start.substr(start.rfind(' ') + 1), nullptr, 16));
  planned.size = static_cast<uint32_t>(std::stoul(size.substr(size.rfind(' ') + 1), nullptr, 16));
  return planned;
}

TEST_F(FlashReportTest, UpdaterCarriesOutThePlan) {
  // The standard case changes three images; the junior case changes the kernel and writes an
  // 80-block ramdisk.
  const struct {
    const char* model;
    std::vector<sim::FlashPartition> layout;
    std::vector<std::pair<std::string, size_t>> images;
  } kCases[] = {
      {"standard",
       sim::StandardFlash(),
       {{"zImage", 26 * kBlock - 1000}, {"rd.bin", 40 * kBlock}, {"AllLib.tgz", 30 * kBlock}}},
      {"junior", sim::JuniorFlash(), {{"zImage", 26 * kBlock - 1000}, {"rd.bin", 80 * kBlock}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    std::filesystem::remove_all(root_.root() + "/..");
    std::filesystem::create_directories(root_.root());
    Create(c.model);
    // --updater copies the built updater into the patch, and --junior gives the patch the junior
    // model key.
    std::vector<std::string> args = {"patch", patch_dir_, "4.2.2100", "--updater", UPDATER_BINARY};
    if (std::string(c.model) == "junior") {
      args.push_back("--junior");
    }
    std::map<std::string, std::string> images;
    for (const auto& [name, bytes] : c.images) {
      args.push_back(Image(name, bytes));
      // Each image's bytes are kept so the flash can be compared with them afterwards.
      images[name] = ReadHostFile(images_dir_ + "/" + name);
    }
    ASSERT_EQ(Sim(args).exit_status, 0);
    RunResult plan = Sim({"plan", root_.root(), patch_dir_});
    ASSERT_EQ(plan.exit_status, 0) << plan.out;
    // A snapshot of the flash before the updater runs, used to check the partitions the plan
    // keeps.
    const auto before = sim::FlashFiles(root_.root());

    // The updater runs from the patch directory against the root; on failure the root's syslog is
    // shown.
    RunResult update = root_.Run(patch_dir_ + "/updater", {});
    ASSERT_EQ(update.exit_status, 0) << root_.Syslog();
    ScopedSimulation sim(root_);
    // Reads the directory again, as the updater rewrote it.
    updater::InstallFlashTables();
    int bytes = 0;
    const int count = VEMOMTDGetPartitionInfo(gszDevMtdPartition, nullptr, 0, &bytes);
    ASSERT_EQ(count, static_cast<int>(c.layout.size()));
    std::vector<FisEntry> records(static_cast<size_t>(count));
    ASSERT_EQ(VEMOMTDGetPartitionInfo(gszDevMtdPartition, records.data(), bytes, &bytes), count);
    for (int i = 0; i < count; ++i) {
      const FisEntry& record = records[static_cast<size_t>(i)];
      const std::string name(FisName(record));
      SCOPED_TRACE(name);
      const Planned planned = PlannedOf(plan.out, name);
      EXPECT_EQ(FisFlashBase(record), planned.start);
      EXPECT_EQ(FisSize(record), planned.size);
      // Record i lives on /dev/mtd<i>.
      const std::string device = "/dev/mtd" + std::to_string(i);
      EXPECT_EQ(root_.Read("/sys/class/mtd/mtd" + std::to_string(i) + "/offset"),
                std::to_string(planned.start) + "\n");
      const std::string flash = root_.Read(device);
      EXPECT_EQ(flash.size(), planned.size);
      if (name == "FIS Directory") {
        continue;  // its records were rewritten, as compared above
      }
      if (planned.action == "keep") {
        // Using EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing whole partitions.
        EXPECT_TRUE(flash == before.at(device)) << "the kept partition changed";
      } else {
        // gPatchInfo[i].file names the image of partition i; a written partition holds that image
        // followed by 0xff up to its planned size.
        const std::string& image = images.at(gPatchInfo[i].file);
        EXPECT_TRUE(flash == image + std::string(planned.size - image.size(), '\xff'))
            << "the partition does not hold its image";
      }
    }
  }
}

}  // namespace
}  // namespace vemo::testing
#endif
