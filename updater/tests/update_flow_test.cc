// Black-box tests of the update flow: the updater binary run from its patch directory
// on simulated appliances of both model families.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "updater/exit_codes.h"
#include "updater/flash_backup.h"
#include "updater/flash_write.h"
#include "updater/patch_info.h"
#include "updater/update_error.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Path inside the simulated root where the updater leaves its message for the user, one
// `extramsg="..."` line. Tests read it after failures, and one test expects it to be absent after
// a run that succeeds.
constexpr char kMessageFile[] = "/tmp/update.message";

// The numbers of records like "P:65:".
int Value(const std::string& record) {
  // Skips the one-letter phase and its colon, and `atoi` then reads digits up to the next colon.
  // For example, "P:65:" gives 65 and "A:-5:" gives -5. A record with no number after the colon
  // gives 0.
  return std::atoi(record.c_str() + 2);
}

// A partition's bytes after the update: the image, then erased flash.
std::string Written(const std::string& image, uint32_t blocks) {
  // Pads `image` with 0xff bytes up to `blocks` whole blocks, with the count widened to `size_t`
  // before the multiplication. For example, `Written(zimage_, 8)` is the kernel image followed by
  // 0xff up to 8 * kBlock bytes. The image must not be longer than the partition.
  return image + std::string(size_t{blocks} * kBlock - image.size(), '\xff');
}

// Fixture for runs of the updater binary on the simulated appliance. It adds two shared checkers:
// one for the progress records of a run that succeeds, and one for the status, last record and log
// lines of a run that fails.
class UpdateFlowTest : public ProgramTest {
 protected:
  // Checks the progress of a successful run over `partitions` flash partitions: the
  // fixed records, the backup's record per partition, the flash write rising from 60
  // to 100 through the records of its blocks, and the staging values up to 70 (a flash only run has
  // neither the pre-check's record nor staging values).
  void ExpectSuccessProgress(int partitions, bool flash_only = false) {
    // Each record is a phase letter, a value and a colon, in the order the run wrote them; A, P, C
    // and R phases appear here.
    std::vector<std::string> records = ProgressRecords();
    std::vector<std::string> head = {"A:0:", "A:10:"};
    if (!flash_only) {
      // The pre-check's "A:100:" is left out when `flash_only` is set, since a flash only run has
      // no pre-check record.
      head.push_back("A:100:");
    }
    for (const char* record : {"P:0:", "P:10:", "P:20:"}) {
      head.push_back(record);
    }
    // One backup record per partition, rising by 5 from 30. With 8 partitions this gives P:30 to
    // P:65; with 6 it gives P:30 to P:55.
    for (int i = 0; i < partitions; ++i) {
      head.push_back("P:" + std::to_string(30 + 5 * i) + ":");
    }
    head.push_back("P:60:");
    // The size check must hold before the slice below, which reads `head.size()` records from the
    // start.
    ASSERT_GE(records.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + head.size()), head);
    size_t at = head.size();
    int last = 60;
    int within = 0;  // records of the blocks written and read back
    // Walks the flash write's P records after P:60 until the first record of another phase. Each
    // value must be at least the one before it.
    for (; at < records.size() && records[at][0] == 'P'; ++at) {
      EXPECT_GE(Value(records[at]), last) << records[at];
      last = Value(records[at]);
      // Only values strictly between 60 and 100 count as per-block records. This is so that a run
      // jumping straight from 60 to 100 fails the next check.
      within += last > 60 && last < 100 ? 1 : 0;
    }
    EXPECT_EQ(last, 100);
    EXPECT_GT(within, 0);
    // Guards the index below: some C record must follow the P records.
    ASSERT_LT(at, records.size());
    EXPECT_EQ(records[at], "C:0:");
    // Starts at the "C:0:" record with `last` at 0 and stops before "C:100:". For a flash only
    // run, only "C:0:" is read, so `last` stays 0. A full run must reach 70.
    for (last = 0; at < records.size() && records[at][0] == 'C' && records[at] != "C:100:"; ++at) {
      EXPECT_GE(Value(records[at]), last) << records[at];
      last = Value(records[at]);
    }
    EXPECT_EQ(last, flash_only ? 0 : 70);
    // The run must end with exactly these three records and nothing after them.
    EXPECT_EQ(std::vector<std::string>(records.begin() + at, records.end()),
              (std::vector<std::string>{"C:100:", "R:0:", "R:0:"}));
  }

  // Checks the end of a failed run: its status, the last progress record, the
  // message in syslog and the update log.
  void ExpectFailure(const RunResult& result, int code, const std::string& last_record) {
    EXPECT_EQ(result.exit_status, code);
    const std::vector<std::string> records = ProgressRecords();
    ASSERT_FALSE(records.empty());
    // The last record carries the negative code in the phase it reached. For example,
    // `kExitMountFailed` in the A phase ends in "A:-5:".
    EXPECT_EQ(records.back(), last_record);
    const std::string message =
        "Failed to accomplish the update! (errno = " + std::to_string(code) + ")";
    EXPECT_THAT(Log(), HasSubstr("err\tupdater:N " + message + "\n"));
    // The terminal gets the failure in words too, on one line.
    EXPECT_THAT(result.err,
                HasSubstr("updater: " + message + ": " + UPDTUpdateErrorInfo(code)->meaning));
    const std::string log = UpdateLog();
    // Compares only the tail of the update log. The `std::min` keeps `substr` in range when the
    // log is shorter than the message and its newline; the whole log is then compared and the
    // check fails.
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), message.size() + 1)), message + "\n");
  }
};

TEST_F(UpdateFlowTest, SuccessfulUpdateOfAStandardModel) {
  MakeAppliance();
  // The patch carries a system archive, a package and an index archive, so the staging phase has
  // all three kinds to place on the volume.
  WritePatchFile("hda1.tgz", Compressed("system archive"));
  WritePatchFile("packages/pkg.spk", "package");
  WritePatchFile("indexdb.tgz", "index");
  const RunResult result = RunUpdater({});
  EXPECT_EQ(result.exit_status, 0) << Log();
  // The standard layout has 8 partitions, hence backup records P:30 through P:65.
  ExpectSuccessProgress(8);
  EXPECT_EQ(UpdateLog(),
            "Start of the update...\n"
            "Upgrade from version 4.0.1.3000 to version 4.1.3.3202\n"
            "Congratulation!! The update has been completed!!\n");
  const std::string log = Log();
  EXPECT_THAT(log,
              HasSubstr("err\tupdater:N Start of the updater...\n"
                        "err\tupdater:N This is not junior, gszDevMtdPartition=[/dev/mtd7]\n"));
  EXPECT_THAT(log, HasSubstr("err\tupdater:N number of partitions = [8]\n"
                             "err\tupdater:N [RedBoot]  0x00000000  0x00004000  0x00004000\n"
                             "err\tupdater:N [zImage]  0x00004000  0x00008000  0x00007000\n"));
  EXPECT_THAT(log, HasSubstr("err\tupdater:N VEMORedBootUpdCheckAndApply("));
  EXPECT_THAT(log, HasSubstr("):No uboot_do_upd.sh, skip bootloader update\n"));
  // The configuration migration of an installed system.
  EXPECT_THAT(log, HasSubstr("err\tupdater:N Original version number before upgrade: 3000, "
                             "event: all\n"));
  EXPECT_THAT(log, HasSubstr("err\tupdater:N Congratulation!! The update has been completed!!\n"));

  // The new images in flash and their flash directory entries rewritten.
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
  EXPECT_EQ(root_.Read("/dev/mtd2"), Written(rdbin_, 8));
  EXPECT_EQ(root_.Read("/dev/mtd3"), PartitionBytes(3, 4 * kBlock));
  // `Start()` comes before the in-process calls that read the flash directory records back.
  Start();
  const std::vector<FisEntry> records = ReadRecords();
  ASSERT_EQ(records.size(), 8u);
  // Each directory entry's data length is rewritten to the new image size; entry 3 records 3
  // blocks.
  EXPECT_EQ(FisDataLength(records[1]), zimage_.size());
  EXPECT_EQ(FisDataLength(records[2]), rdbin_.size());
  EXPECT_EQ(FisDataLength(records[3]), 3 * kBlock);

  // The archives staged on the volume, the system image copied, the backup removed.
  EXPECT_EQ(root_.Read("/volume1/VemoUpgrade.tar"), "system archive");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradePackages/pkg.spk"), "package");
  EXPECT_EQ(root_.Read("/volume1/VemoUpgradeIndexdb.tgz"), "index");
  EXPECT_EQ(root_.Read("/tmpRoot/.vemo/patch/zImage"), zimage_);
  // After success the backup directory on the volume is removed.
  EXPECT_FALSE(root_.Exists("/volume1/upd@te/b@ckup"));
  // The patch directory still exists after the run, so `chdir` into it succeeds.
  EXPECT_EQ(chdir(patch_dir_.c_str()), 0);
}

TEST_F(UpdateFlowTest, SuccessfulUpdateOfAJuniorModel) {
  MakeAppliance(JuniorLayout(), "VS-100_junior");
  const RunResult result = RunUpdater({});
  EXPECT_EQ(result.exit_status, 0) << Log();
  // The junior layout has 6 partitions, so its backup records run from P:30 to P:55.
  ExpectSuccessProgress(6);
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N This is junior, gszDevMtdPartition=[/dev/mtd5]\n"));
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
  EXPECT_EQ(root_.Read("/dev/mtd2"), Written(rdbin_, 8));
  // The junior flash directory, on "/dev/mtd5", records the new lengths.
  const std::string directory = root_.Read("/dev/mtd5");
  // Directory records are 256 bytes each, so record 1 starts at byte 256 and record 2 at byte 512.
  // `FisRecord`'s arguments are name, start, size and data length. Here zImage starts at block 4
  // and rd.gz at block 12, each 8 blocks long.
  EXPECT_EQ(directory.substr(256, 256),
            FisRecord("zImage", 4 * kBlock, 8 * kBlock, static_cast<uint32_t>(zimage_.size())));
  EXPECT_EQ(directory.substr(512, 256),
            FisRecord("rd.gz", 12 * kBlock, 8 * kBlock, static_cast<uint32_t>(rdbin_.size())));
  EXPECT_FALSE(root_.Exists("/volume1/upd@te/b@ckup"));
}

// Every failure before the flash is written leaves the flash as it was; a failed write
// or staging restores it from the backup. The last record carries the phase reached.
TEST_F(UpdateFlowTest, FailuresEndWithTheirCodeAndProgressRecord) {
  // One failure scenario: `arrange` breaks the freshly built appliance, and `code` and `last` are
  // the expected exit status and final progress record. `log` must appear in syslog, and `words`,
  // when set, on stderr.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int code;
    const char* last;
    const char* log;              // a line the failure writes
    const char* words = nullptr;  // a part of the failure's line on stderr
  } cases[] = {
      {"installation environment, disk not mountable",
       [this] {
         // Without /initrd the run takes the installation environment path, which mounts the disk
         // at /tmpRoot. /mount.fail makes that mount fail.
         std::filesystem::remove(root_.Host("/initrd"));
         root_.Write("/mount.fail", "");
       },
       kExitMountFailed, "A:-5:", "updater:N fail to mount root partition at /tmpRoot"},
      {"installed VERSION without build",
       [this] { root_.Write("/etc.defaults/VERSION", "majorversion=\"4\"\nminorversion=\"0\"\n"); },
       kExitSystemVersionBad, "A:-6:", "fail to read buildphase in"},
      {"patch without VERSION", [this] { std::filesystem::remove(patch_dir_ + "/VERSION"); },
       kExitPatchVersionBad, "A:-7:", "the file ["},
      {"installed system without model key",
       [this] { root_.Write("/etc.defaults/vemoinfo.conf", "supportraid=\"yes\"\n"); },
       kExitSystemModelMissing, "A:-8:", "fail to read company in",
       "(errno = 8): the installed system's model key is missing"},
      {"patch VERSION without model key",
       [this] { WritePatchFile("VERSION", "majorversion=4\nminorversion=1\nbuildnumber=3202\n"); },
       kExitPatchModelMissing, "A:-9:", "fail to analyze, error = 9",
       "(errno = 9): the patch's VERSION file has no model key"},
      {"patch not newer",
       [this] {
         // The patch's build, 3000, equals the installed build, so it is refused as not newer.
         WritePatchFile("VERSION", PatchVersionText(4, 1, 3000, 1000, 1000, 10, "VS-100"));
       },
       kExitNotNewer, "A:-10:", "orgBuildNumber = 3000, newBuildNumber=3000"},
      {"patch for another model",
       [this] {
         // The model key VS-200 differs from the appliance's VS-100.
         WritePatchFile("VERSION", PatchVersionText(4, 1, 3202, 1000, 1000, 10, "VS-200"));
       },
       kExitOtherModel, "A:-12:", "Org Unique = [VS-100], New Unique=[VS-200]"},
      {"patch of release line 1",
       [this] {
         // A patch of major version 1 against an installed major version 4.
         WritePatchFile("VERSION", PatchVersionText(1, 5, 3202, 1000, 1000, 10, "VS-100"));
       },
       kExitOldReleaseLine, "A:-13:", "orgMajorVersion=4, patch version: 1"},
      {"no room on the volume", [this] { Simulate("free./volume1=2048000"); }, kExitNoSpace,
       "A:-16:", "CheckPackageSize, err=-1"},
      {"installed release too old",
       [this] {
         // An installed 3.1 release, which the log reports as 301, is below the release the patch
         // requires.
         root_.Write("/etc.defaults/VERSION",
                     "majorversion=\"3\"\nminorversion=\"1\"\nbuildphase=\"1\"\n"
                     "buildnumber=\"3000\"\n");
       },
       kExitReleaseRequired, "A:-20:", "orgQVXVersion=301"},
      {"flash buffer busy", [this] { Simulate("fault.reserve=EBUSY"); }, kExitFlashDriverBuffer,
       "A:-23:", "fail to malloc mtd driver buffer, error = 16, Device or resource busy"},
      {"flash directory unreadable", [this] { Simulate("fault.open.mtd7=1"); },
       kExitFlashDirectoryUnreadable, "P:-18:", "updater:N fail to get partition info"},
      {"no flash geometry for the plan", [this] { Simulate("fault.info.mtd7=1"); }, kExitPlanFailed,
       "P:-19:", "updater:N fail to initialize patch info "},
      {"partition missing for the backup",
       [this] { std::filesystem::remove(root_.Host("/dev/mtd4")); }, kExitBackupFailed,
       "P:-15:", "updater:N fail to backup old patch info "},
      {"partition that cannot be opened for the backup", [this] { Simulate("fault.open.mtd3=1"); },
       15, "P:-15:",
       "updater:N(UPDTBackupOldPartition) open [/dev/mtd3] error: (5) Input/output error.\n"},
      {"partition read wrong for the backup", [this] { Simulate("fault.corrupt.mtd3=1"); }, 15,
       "P:-15:",
       "updater:N(UPDTVerifyFile) compare file [/volume1/upd@te/b@ckup/mtd_AllLib.tgz] vs "
       "[/dev/mtd3] error at offset 0x0\n"},
  };
  // Each case starts from a fresh appliance, so no fault or broken file carries over to the next
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    MakeAppliance();
    c.arrange();
    // The snapshot is taken after `arrange`, so changes made by the case itself, such as removing
    // /dev/mtd4, belong to the "before" state.
    std::map<std::string, std::string> before = FlashSnapshot();
    const RunResult result = RunUpdater({});
    ExpectFailure(result, c.code, c.last);
    EXPECT_THAT(Log(), HasSubstr(c.log));
    if (c.words != nullptr) {
      EXPECT_THAT(result.err, HasSubstr(c.words));
    }
    // No failure in this list may change any flash partition.
    EXPECT_TRUE(FlashSnapshot() == before);
  }
}

// The checks before the first write: a plan on records or geometry off the erase
// blocks, and a volume that is not an absolute path of an existing directory, stop the
// update before the backup; the flash stays as it was and no backup is written.
TEST_F(UpdateFlowTest, EarlyRefusalsTouchNeitherTheFlashNorTheBackup) {
  // Like the failure cases above, plus command-line arguments, because several refusals come from
  // the -v value.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> args;
    int code;
    const char* last;
    const char* log;
  } cases[] = {
      {"record not aligned to the erase block",
       [this] {
         // Replaces the fourth 256-byte directory record with one whose size is 512 bytes short of
         // 4 blocks, so the plan finds it off the erase block.
         std::string directory = root_.Read("/dev/mtd7");
         directory.replace(3 * size_t{256}, 256,
                           FisRecord("AllLib.tgz", 20 * kBlock, 4 * kBlock - 512, 3 * kBlock));
         root_.Write("/dev/mtd7", directory);
       },
       {},
       kExitPlanFailed,
       "P:-19:",
       "): partition [AllLib.tgz] is not aligned to the erase block\n"},
      {"geometry that is no number",
       [this] { root_.Write("/sys/class/mtd/mtd3/size", "garbage\n"); },
       {},
       kExitPlanFailed,
       "P:-19:",
       "): geometry of [AllLib.tgz] cannot be read\n"},
      {"geometry off the erase blocks",
       [this] { root_.Write("/sys/class/mtd/mtd2/offset", "50000\n"); },
       {},
       kExitPlanFailed,
       "P:-19:",
       "): geometry of [rd.gz] is not a whole number of erase blocks\n"},
      {"empty volume",
       [] {},
       {"-v", ""},
       kExitStagingFailed,
       "A:-26:",
       "updater:N bad volume path []\n"},
      {"relative volume",
       [] {},
       {"-v", "rel"},
       kExitStagingFailed,
       "A:-26:",
       "updater:N bad volume path [rel]\n"},
      {"volume climbing out",
       [] {},
       {"-v", "/volume1/../../x"},
       kExitStagingFailed,
       "A:-26:",
       "updater:N bad volume path [/volume1/../../x]\n"},
      {"volume like an option",
       [] {},
       {"-v", "-rf"},
       kExitStagingFailed,
       "A:-26:",
       "updater:N bad volume path [-rf]\n"},
      {"volume that does not exist",
       [] {},
       {"-v", "/volume2"},
       kExitStagingFailed,
       "A:-26:",
       "updater:N bad volume path [/volume2]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    MakeAppliance();
    c.arrange();
    const std::map<std::string, std::string> before = FlashSnapshot();
    ExpectFailure(RunUpdater(c.args), c.code, c.last);
    EXPECT_THAT(Log(), HasSubstr(c.log));
    EXPECT_TRUE(FlashSnapshot() == before);
    // `patch_dir_` is the host path of /volume1/upd@te, where the backup would be written; none
    // may exist after a refusal.
    EXPECT_FALSE(std::filesystem::exists(patch_dir_ + "/b@ckup"));
  }

  // A flash only run stages nothing: its volume is not looked at.
  Reset();
  MakeAppliance();
  // With -r the relative volume is accepted, because a flash only run never looks at it.
  EXPECT_EQ(RunUpdater({"-r", "rel"}).exit_status, 0) << Log();
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
}

TEST_F(UpdateFlowTest, PatchWithoutImagesLeavesTheFlashAsItWas) {
  MakeAppliance();
  // With both images gone there is nothing to write, yet the run still succeeds and ends with
  // "R:0:".
  std::filesystem::remove(patch_dir_ + "/zImage");
  std::filesystem::remove(patch_dir_ + "/rd.bin");
  const std::map<std::string, std::string> before = FlashSnapshot();
  EXPECT_EQ(RunUpdater({}).exit_status, 0) << Log();
  EXPECT_TRUE(FlashSnapshot() == before);
  EXPECT_THAT(Log(), HasSubstr("UPDTDoPatch: skip updating [zImage]\n"));
  EXPECT_EQ(ProgressRecords().back(), "R:0:");
}

// A program directory longer than the patch directory's 256 bytes is not entered: cut,
// it would name another directory.
TEST_F(UpdateFlowTest, OverlongProgramDirectoryIsRefused) {
  MakeAppliance();
  // The path under the root is 1 + 200 + 1 + 60 = 262 bytes, more than the patch directory's
  // 256-byte buffer. The run must fail with errno 36 rather than truncate it.
  const std::string directory =
      root_.Host("/" + std::string(200, 'd') + "/" + std::string(60, 'e'));
  std::filesystem::create_directories(directory);
  // The symlink puts the program's own path in that long directory, which is the directory the
  // updater tries to enter.
  ASSERT_EQ(symlink(UPDATER_BINARY, (directory + "/updater").c_str()), 0);
  ExpectFailure(RunUpdater({}, directory + "/updater"), kExitNoPatchDirectory, "A:-3:");
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N fail to chdir, errno = 36, File name too long\n"));
}

TEST_F(UpdateFlowTest, MessagesForTheUser) {
  MakeAppliance();
  // The same free-space shortage as the failure table, this time checked for its user message.
  Simulate("free./volume1=2048000");
  EXPECT_EQ(RunUpdater({}).exit_status, kExitNoSpace);
  EXPECT_EQ(root_.Read(kMessageFile),
            "extramsg=\"Insufficient capacity for update. Please make sure the volume has at "
            "least 2.00 MB available.\"\n");

  Reset();
  MakeAppliance();
  // A busy flash buffer asks the user to reboot and retry.
  Simulate("fault.reserve=EBUSY");
  EXPECT_EQ(RunUpdater({}).exit_status, kExitFlashDriverBuffer);
  EXPECT_EQ(root_.Read(kMessageFile),
            "extramsg=\"Please reboot the system and upgrade immediately.\"\n");
}

TEST_F(UpdateFlowTest, FailedFlashWriteIsRolledBack) {
  MakeAppliance();
  // The values list which erases of mtd2 fail, counted from one. The write's three erases fail,
  // and the rollback that follows brings the flash back to the snapshot.
  Simulate("fault.erase.mtd2=1,2,3");
  const std::map<std::string, std::string> before = FlashSnapshot();
  const RunResult result = RunUpdater({});
  ExpectFailure(result, kExitFlashWriteFailed, "P:-20:");
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N fail to patch new binaries!!\n"));
  EXPECT_TRUE(FlashSnapshot() == before);
  EXPECT_FALSE(root_.Exists("/volume1/upd@te/b@ckup"));
}

// A write that fails and a rollback that fails too (an erase or a write of the kernel's
// partition): the complete backup is kept and the user told where. A rerun restores the
// flash from it first: when that restore fails as well, the backup stays; the next rerun
// restores it and then updates as usual. Rollback and restore write the partition the
// same way.
TEST_F(UpdateFlowTest, FailedRollbackKeepsTheCompleteBackup) {
  // Each case adds a rollback fault on the kernel's partition; `clear` turns that fault off for
  // the rerun.
  const struct {
    const char* fault;  // of the rollback
    const char* log;    // its failure
    const char* clear;
  } kCases[] = {
      {"fault.erase.mtd1=2", "err\tUPDTRollBack: VEMOMTDErasePartition() fail\n",
       "fault.erase.mtd1=0"},
      {"fault.write.mtd1=2",
       "err\tupdater:N(UPDTCopyFile) write file [/dev/mtd1] error: (5) Input/output error.\n",
       "fault.write.mtd1=0"},
  };
  const std::string backup = patch_dir_ + "/b@ckup";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fault);
    Reset();
    MakeAppliance();
    // The fault lines are joined with newlines: the write's three mtd2 erases fail, and so does
    // the rollback's erase or write of mtd1.
    Simulate(std::string("fault.erase.mtd2=1,2,3\n") + c.fault);
    ExpectFailure(RunUpdater({}), 20, "P:-20:");
    EXPECT_THAT(Log(), ::testing::ContainsRegex(
                           "\tUPDTRollBack\\([0-9]+\\): restore \\[zImage\\] on /dev/mtd1\n"));
    EXPECT_THAT(Log(), HasSubstr(c.log));
    EXPECT_THAT(Log(), HasSubstr("err\tupdater:N UPDTRollBack() fail\n"));
    EXPECT_THAT(Log(), HasSubstr("the flash could not be brought back: keep the backup "
                                 "/volume1/upd@te/b@ckup\n"));
    EXPECT_EQ(root_.Read(kMessageFile),
              "extramsg=\"The flash could not be restored after the failed update. Its complete "
              "backup is kept in " +
                  backup +
                  ": restore it with vemoctl flash restore /volume1/upd@te before the appliance "
                  "is restarted.\"\n");
    // In-process reads of the kept backup: its manifest loads, and a positive comparison result
    // shows the flash differs from it.
    Start();
    auto manifest = std::make_unique<BackupManifest>();
    ASSERT_EQ(UPDTReadBackupManifest(backup.c_str(), manifest.get()), 0);
    EXPECT_GT(UPDTCompareWithBackup(backup.c_str(), manifest.get()), 0);

    // The rerun's restore fails at its first write of the kernel's partition.
    Simulate(std::string("fault.write.mtd1=1\nfault.erase.mtd2=0\n") + c.clear);
    // Syslog is removed so `Log()` shows only this run's lines.
    std::filesystem::remove(root_.syslog_file());
    ExpectFailure(RunUpdater({}), 20, "P:-20:");
    EXPECT_THAT(Log(), ::testing::ContainsRegex(
                           "\tUPDTRestoreBackup\\([0-9]+\\): restore \\[zImage\\] on /dev/mtd1\n"));
    EXPECT_THAT(Log(), HasSubstr("err\tupdater:N(UPDTCopyFile) write file [/dev/mtd1] error: (5) "
                                 "Input/output error.\n"));
    EXPECT_THAT(Log(), HasSubstr("updater:N fail to restore the flash from "
                                 "/volume1/upd@te/b@ckup\n"));
    // No "Try to Erase" line may be logged in this run.
    EXPECT_THAT(Log(), Not(HasSubstr("Try to Erase")));
    // The manifest still loads, so the backup survived the failed restore.
    ASSERT_EQ(UPDTReadBackupManifest(backup.c_str(), manifest.get()), 0);

    // Third run: with no faults left, the updater restores and verifies the backup, then updates
    // and removes it.
    Simulate("fault.write.mtd1=0");
    EXPECT_EQ(RunUpdater({}).exit_status, 0) << Log();
    EXPECT_THAT(Log(),
                HasSubstr("the flash is restored from /volume1/upd@te/b@ckup and verified\n"));
    EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
    EXPECT_EQ(root_.Read("/dev/mtd2"), Written(rdbin_, 8));
    EXPECT_FALSE(std::filesystem::exists(backup));
  }
}

// A run cut short in its write phase leaves the kernel grown over rd.gz and a complete
// backup. The rerun restores the original flash before anything else, so when its own
// write fails, its rollback brings back the original flash, not the half-written one.
TEST_F(UpdateFlowTest, RerunAfterACutRestoresTheOriginalFlashFirst) {
  MakeAppliance();
  // A kernel 9 blocks long in an 8-block partition, so writing it runs into rd.gz, as the test's
  // comment describes.
  WritePatchFile("zImage", Image(9 * kBlock, 'Z'));  // one block more than its partition
  Simulate("fault.erase.mtd2=1,2,3");
  const std::map<std::string, std::string> before = FlashSnapshot();
  Start();
  std::vector<FisEntry> records = ReadRecords();
  const int count = static_cast<int>(records.size());
  // Runs the plan, backup and write phases in-process, in that order, without a rollback. The
  // write returns -1 once the mtd2 erases fail, which leaves a half-written flash and a complete
  // backup behind, like a run that was cut short.
  ASSERT_EQ(UPDTInitPatchInfo(records.data(), count), 0);
  ASSERT_EQ(UPDTBackupOldPartition(records.data(), count, nullptr), 0);
  ASSERT_EQ(UPDTDoPatch(records.data(), count, nullptr), -1);  // the kernel written, then the cut
  ASSERT_FALSE(FlashSnapshot() == before);

  // The rerun's restore erases rd.gz once; the three erases of its own write then fail.
  Simulate("fault.erase.mtd2=2,3,4");
  ExpectFailure(RunUpdater({}), kExitFlashWriteFailed, "P:-20:");
  EXPECT_THAT(Log(), HasSubstr("updater:N an earlier update was interrupted: 3 partitions differ "
                               "from the complete backup /volume1/upd@te/b@ckup, restoring the "
                               "flash from it\n"));
  // The rollback restored the flash from the backup taken before the cut, so it matches the
  // original state, not the half-written one.
  EXPECT_TRUE(FlashSnapshot() == before);
  EXPECT_FALSE(std::filesystem::exists(patch_dir_ + "/b@ckup"));
}

TEST_F(UpdateFlowTest, FailedStagingIsRolledBack) {
  MakeAppliance();
  // An archive that is not compressed makes staging fail after the flash was written. The flash is
  // rolled back, and neither the unpacked archive nor the backup remains.
  WritePatchFile("hda1.tgz", "not an xz archive");
  const std::map<std::string, std::string> before = FlashSnapshot();
  const RunResult result = RunUpdater({});
  ExpectFailure(result, kExitStagingFailed, "C:-26:");
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N Fail to move/extract hda1 and packages!!\n"));
  EXPECT_TRUE(FlashSnapshot() == before);
  EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar"));
  EXPECT_FALSE(root_.Exists("/volume1/upd@te/b@ckup"));
}

TEST_F(UpdateFlowTest, ReleaseFailureReplacesSuccess) {
  MakeAppliance();
  // Releasing the flash buffer fails after the new images are written. The run's status becomes
  // the buffer error with an "R:-23:" record, while the new kernel stays in flash.
  Simulate("fault.release=EBUSY");
  const RunResult result = RunUpdater({});
  ExpectFailure(result, kExitFlashDriverBuffer, "R:-23:");
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
  EXPECT_EQ(root_.Read(kMessageFile),
            "extramsg=\"Please reboot the system and upgrade immediately.\"\n");
}

TEST_F(UpdateFlowTest, KernelWithoutTheFlashBufferCallGoesOn) {
  MakeAppliance();
  // ENOSYS on both reserve and release is logged but not treated as a failure. The run ends with
  // "R:0:" and writes no user message.
  Simulate("fault.reserve=ENOSYS\nfault.release=ENOSYS");
  EXPECT_EQ(RunUpdater({}).exit_status, 0) << Log();
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N fail to malloc mtd driver buffer, error = 38, "
                               "Function not implemented\n"));
  EXPECT_EQ(ProgressRecords().back(), "R:0:");
  EXPECT_FALSE(root_.Exists(kMessageFile));
}

TEST_F(UpdateFlowTest, BootLoaderScriptRunsInThePatchDirectoryWhateverItsStatus) {
  MakeAppliance();
  // The script records its working directory in "ran" and exits with 3. The run still succeeds,
  // and "ran" proves the script ran in the patch directory.
  WritePatchFile("uboot_do_upd.sh", "pwd > ran\nexit 3\n");
  EXPECT_EQ(RunUpdater({}).exit_status, 0) << Log();
  EXPECT_EQ(ReadHostFile(patch_dir_ + "/ran"), patch_dir_ + "\n");
  EXPECT_THAT(Log(), Not(HasSubstr("skip bootloader update")));
}

TEST_F(UpdateFlowTest, GroupUpdateSkipsCheckBackupStagingAndRollback) {
  MakeAppliance();
  // This VERSION would be refused as not newer and for another model, but with -g it is never
  // checked.
  WritePatchFile("VERSION", PatchVersionText(4, 1, 3000, 1000, 1000, 10, "VS-200"));  // not checked
  WritePatchFile("hda1.tgz", Compressed("system archive"));
  Simulate("fault.erase.mtd2=1,2,3");
  const RunResult result = RunUpdater({"-g"});
  ExpectFailure(result, kExitFlashWriteFailed, "P:-20:");
  const std::vector<std::string> records = ProgressRecords();
  // A group run has no pre-check record and no backup records, so P:20 is followed directly by
  // P:60.
  ASSERT_GE(records.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(records.begin(), records.begin() + 6),
            (std::vector<std::string>{"A:0:", "A:10:", "P:0:", "P:10:", "P:20:", "P:60:"}));
  EXPECT_THAT(Log(), Not(HasSubstr("UPDTBackupOldPartition")));
  EXPECT_THAT(Log(), Not(HasSubstr("UPDTRollBack")));
  // zImage stays written; nothing was restored.
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
  EXPECT_TRUE(std::filesystem::exists(patch_dir_ + "/hda1.tgz"));

  Reset();
  MakeAppliance();
  WritePatchFile("hda1.tgz", Compressed("system archive"));
  // A successful group run writes the flash but stages nothing on the volume.
  EXPECT_EQ(RunUpdater({"-g"}).exit_status, 0) << Log();
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
  EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar"));
  EXPECT_EQ(ProgressRecords().back(), "R:0:");
}

TEST_F(UpdateFlowTest, FlashOnlyKeepsBackupAndRollbackButStagesNothing) {
  MakeAppliance();
  WritePatchFile("hda1.tgz", Compressed("system archive"));
  // With -r the backup is taken and the flash written, but nothing is staged and no kernel copy is
  // made under /tmpRoot.
  EXPECT_EQ(RunUpdater({"-r", "/volume1"}).exit_status, 0) << Log();
  ExpectSuccessProgress(8, true);
  EXPECT_THAT(Log(), HasSubstr("UPDTBackupOldPartition"));
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
  EXPECT_TRUE(std::filesystem::exists(patch_dir_ + "/hda1.tgz"));
  EXPECT_FALSE(root_.Exists("/volume1/VemoUpgrade.tar"));
  EXPECT_FALSE(root_.Exists("/tmpRoot/.vemo/patch"));

  Reset();
  MakeAppliance();
  Simulate("fault.erase.mtd2=1,2,3");
  const std::map<std::string, std::string> before = FlashSnapshot();
  // A failed write in a flash only run is still rolled back to the snapshot.
  ExpectFailure(RunUpdater({"-r", "/volume1"}), kExitFlashWriteFailed, "P:-20:");
  EXPECT_TRUE(FlashSnapshot() == before);
}

TEST_F(UpdateFlowTest, DecompressUnpacksEvenWithoutRoom) {
  for (const bool decompress : {false, true}) {
    SCOPED_TRACE(decompress);
    Reset();
    MakeAppliance();
    // Free space is large enough to pass the size check but not to unpack the archive. Without -x
    // the archive is only moved as VemoUpgrade.tar.gz; with -x it is unpacked to VemoUpgrade.tar
    // regardless.
    Simulate("free./volume1=10485760");  // room for the check, not for unpacking
    WritePatchFile("hda1.tgz", Compressed("system archive"));
    const RunResult result =
        RunUpdater(decompress ? std::vector<std::string>{"-x"} : std::vector<std::string>{});
    EXPECT_EQ(result.exit_status, 0) << Log();
    EXPECT_EQ(root_.Exists("/volume1/VemoUpgrade.tar"), decompress);
    EXPECT_EQ(root_.Exists("/volume1/VemoUpgrade.tar.gz"), !decompress);
  }
}

TEST_F(UpdateFlowTest, InstallationEnvironmentSkipsTheMigration) {
  MakeAppliance();
  // In the installation environment the configuration migration is skipped, yet the flash is still
  // updated.
  std::filesystem::remove(root_.Host("/initrd"));
  EXPECT_EQ(RunUpdater({}).exit_status, 0) << Log();
  EXPECT_THAT(Log(), Not(HasSubstr("Original version number")));
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));
}

TEST_F(UpdateFlowTest, BareProgramNameRunsInTheVolumesPatchDirectory) {
  MakeAppliance();
  // The directory lies outside the simulated root, and the test moves into it, so the bare program
  // name gives no usable directory. The run must enter /volume1's patch directory instead.
  const std::string elsewhere = root_.root() + "/../elsewhere";
  std::filesystem::create_directories(elsewhere);
  ASSERT_EQ(symlink(UPDATER_BINARY, (elsewhere + "/updater").c_str()), 0);
  ASSERT_EQ(chdir(elsewhere.c_str()), 0);
  EXPECT_EQ(RunUpdater({}, "updater").exit_status, 0) << Log();
  EXPECT_EQ(root_.Read("/dev/mtd1"), Written(zimage_, 8));

  // Another volume without a patch directory: nothing to enter.
  Reset();
  MakeAppliance();
  // /volume2 has no patch directory, so `chdir` fails with ENOENT and the run stops with "A:-3:".
  ExpectFailure(RunUpdater({"-v", "/volume2"}, "updater"), kExitNoPatchDirectory, "A:-3:");
  EXPECT_THAT(Log(), HasSubstr("err\tupdater:N fail to chdir, errno = 2, No such file or "
                               "directory\n"));
}

}  // namespace
}  // namespace vemo::testing
