// The live view of an update's progress.
#include "sim/progress_view.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_root.h"
#include "updater/flash_report.h"

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ProgressRecordTest, ParsesRecordsAsTheUpdaterWritesThem) {
  // A record is a phase letter, a colon, a signed decimal value and a colon, and anything after
  // the second colon is ignored. An unknown phase such as X, a missing second colon, an empty or
  // non-numeric value, and empty text all fail.
  const struct {
    const char* text;
    bool ok;
    char phase;
    int value;
  } kCases[] = {
      {"A:0:      ", true, 'A', 0},
      {"P:100:      ", true, 'P', 100},
      {"P:-20:      ", true, 'P', -20},
      {"R:0:      0:  ", true, 'R', 0},
      {"C:70:", true, 'C', 70},
      {"X:10:      ", false, 0, 0},
      {"P:10", false, 0, 0},
      {"P::      ", false, 0, 0},
      {"", false, 0, 0},
      {"P:1x:", false, 0, 0},
  };
  for (const auto& c : kCases) {
    sim::ProgressRecord record;
    // record is checked only when parsing succeeds.
    EXPECT_EQ(sim::ParseProgress(c.text, &record), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(record.phase, c.phase) << c.text;
      EXPECT_EQ(record.value, c.value) << c.text;
    }
  }
}

TEST(ProgressRecordTest, LineShowsTheWholeUpdateAndTheStepInWords) {
  // Phase P at 60 is 52% of the whole update, shown as 15 of the 30 cells: 52% of 30 is 15.6, cut
  // down to 15.
  EXPECT_EQ(sim::ProgressLine({'P', 60}, "writing zImage (/dev/mtd1)"),
            "[###############---------------]  52%  writing zImage (/dev/mtd1)");
  // Phase A at 0 shows 0%, and R, the end record, shows 100%.
  EXPECT_EQ(sim::ProgressLine({'A', 0}, "checking the patch"),
            "[------------------------------]   0%  checking the patch");
  EXPECT_THAT(sim::ProgressLine({'R', 0}, "completed"), HasSubstr("] 100%  completed"));
  // A negative value means failure: the line names the phase in words and gives the error as a
  // positive number, with no bar.
  EXPECT_EQ(sim::ProgressLine({'C', -26}, ""), "FAILED in staging and configuration with error 26");
  // The longest step of the standard model's partitions stays within 80 columns.
  EXPECT_LE(
      sim::ProgressLine({'P', 90}, sim::StepText({'P', 90}, "RedBoot Config (/dev/mtd6)", true))
          .size(),
      79u);
}

TEST(ProgressRecordTest, StepsInWords) {
  // Within phase P the value selects the step: 0 reads the directory, 10 plans, 35 through 60 back
  // up, and from 70 on the step names the partition being written, or being restored when
  // restoring is set. The directory's own device is described as rewriting the directory.
  const struct {
    sim::ProgressRecord record;
    const char* written;
    bool restoring;
    const char* step;
  } kCases[] = {
      {{'A', 10}, "", false, "checking the patch"},
      {{'P', 0}, "", false, "reading the flash directory"},
      {{'P', 10}, "", false, "planning the flash"},
      {{'P', 35}, "", false, "backing up the flash"},
      {{'P', 60}, "", false, "backing up the flash"},
      {{'P', 70}, "rd.gz (/dev/mtd2)", false, "writing rd.gz (/dev/mtd2)"},
      {{'P', 70}, "rd.gz (/dev/mtd2)", true, "restoring rd.gz (/dev/mtd2)"},
      {{'P', 70}, "FIS Directory (/dev/mtd7)", false, "rewriting the flash directory"},
      {{'C', 35}, "", false, "unpacking the system archive"},
      {{'C', 70}, "", false, "staging the packages"},
      {{'C', 100}, "", false, "migrating the configuration"},
      {{'R', 0}, "", false, "completed"},
  };
  TempRoot root;
  ScopedSimulation simulation(root);
  updater::InstallFlashTables();  // the standard model: the flash directory on /dev/mtd7
  for (const auto& c : kCases) {
    // Streaming the phase and value labels a failing case.
    EXPECT_EQ(sim::StepText(c.record, c.written, c.restoring), c.step)
        << c.record.phase << c.record.value;
  }
}

class WatchTest : public ::testing::Test {
 protected:
  // The progress and message files live in the root's /tmp.
  WatchTest() { root_.MakeDir("/tmp"); }

  // Runs the tool's view of a script that writes the records with pauses.
  RunResult Watch(const std::string& script) const {
    // The script is written beside the root, outside it, and its first lines set p to the progress
    // file under $VEMO_SYSROOT.
    WriteHostFile(root_.root() + "/../run.sh",
                  "#!/bin/sh\np=\"$VEMO_SYSROOT/tmp/update.progress\"\n" + script, 0755);
    // watch runs the script and redraws the bar as the records change.
    return root_.Run(VEMOSIM_BINARY, {"watch", root_.root(), root_.root() + "/../run.sh"});
  }

  TempRoot root_;
};

TEST_F(WatchTest, FollowsARunToItsOutcome) {
  // A message left by an earlier run must not be taken for this run's message.
  root_.Write("/tmp/update.message", "extramsg=\"an old sentence\"\n");
  // Each record overwrites the last one, with 0.1 s pauses so the view sees each of them.
  RunResult result = Watch(
      "for r in 'A:0:      ' 'A:100:      ' 'P:60:      ' 'C:100:      ' 'R:0:      '; do\n"
      "  printf '%s' \"$r\" > \"$p\"; sleep 0.1\ndone\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_THAT(result.out, HasSubstr("]   0%  checking the patch\n"));
  EXPECT_THAT(result.out, HasSubstr("]  52%  backing up the flash\n"));
  EXPECT_THAT(result.out, HasSubstr("100%  completed\nOutcome: the update has been completed.\n"
                                    "Exit status: 0\n"));
  EXPECT_THAT(result.out, Not(HasSubstr("old sentence")));  // left by an earlier run
}

TEST_F(WatchTest, KeepsTheProgramsOutputOffTheBarAndNamesThePartitionWrittenOrRestored) {
  // The device files start empty, so each appended byte shows which partition is being written.
  root_.Write("/dev/mtd1", "");
  root_.Write("/dev/mtd2", "");
  // mtd1 grows, then mtd2, then mtd1 again, and the record after each append is labeled with the
  // partition whose device changed.
  RunResult result = Watch(
      "printf 'P:20:      ' > \"$p\"; echo '3+0 records in' >&2; echo 'a line'; sleep 0.3\n"
      "printf x >> \"$VEMO_SYSROOT/dev/mtd1\"; printf 'P:70:      ' > \"$p\"; sleep 0.3\n"
      "printf x >> \"$VEMO_SYSROOT/dev/mtd2\"; printf 'P:75:      ' > \"$p\"; sleep 0.3\n"
      "printf x >> \"$VEMO_SYSROOT/dev/mtd1\"; printf 'P:80:      ' > \"$p\"; sleep 0.3\n"
      "printf 'R:0:      ' > \"$p\"; printf 'no newline' >&2\n");
  EXPECT_EQ(result.exit_status, 0);
  // The program's stderr passes through to the tool's stderr, and a newline is added after the
  // unterminated last line.
  EXPECT_EQ(result.err, "3+0 records in\nno newline\n");
  EXPECT_THAT("\n" + result.out, HasSubstr("\na line\n"));  // a line of its own
  EXPECT_THAT(result.out, HasSubstr("]  24%  backing up the flash\n"));
  EXPECT_THAT(result.out, HasSubstr("]  59%  writing zImage (/dev/mtd1)\n"));
  EXPECT_THAT(result.out, HasSubstr("]  62%  writing rd.gz (/dev/mtd2)\n"));
  // A partition before the last one written again: the rollback.
  EXPECT_THAT(result.out, HasSubstr("]  66%  restoring zImage (/dev/mtd1)\n"));
}

TEST_F(WatchTest, FailedRunShowsPhaseErrorAndMessage) {
  // The run fails in phase A with error 16, leaves the user message in update.message and exits
  // with 16, which watch passes on as its own exit status.
  RunResult result = Watch(
      "printf 'A:0:      ' > \"$p\"; sleep 0.1\n"
      "printf 'A:-16:      ' > \"$p\"\n"
      "echo 'extramsg=\"Insufficient capacity for update.\"' > "
      "\"$VEMO_SYSROOT/tmp/update.message\"\n"
      "exit 16\n");
  EXPECT_EQ(result.exit_status, 16);
  EXPECT_THAT(result.out, HasSubstr("FAILED in start and pre-check with error 16\n"
                                    "Outcome: the update failed in phase A (start and pre-check) "
                                    "with error 16.\n"
                                    "Message for the user: Insufficient capacity for update.\n"
                                    "Exit status: 16\n"));
}

TEST_F(WatchTest, WithoutAProgramWaitsForTheEndOfTheNextRun) {
  root_.Write("/tmp/update.progress", "R:0:      ");  // an earlier run's final record
  const pid_t watch = root_.Start(VEMOSIM_BINARY, {"watch", root_.root()});
  ASSERT_GT(watch, 0);
  // The next run starts once the tool has taken the earlier record and waits, however
  // slowly it starts (under emulation on a busy machine, seconds).
  const std::string out = root_.root() + "/../stdout";
  // Polls the tool's stdout for "Waiting" every 10 ms, for up to 6000 rounds (60 s).
  for (int i = 0; i < 6000 && ReadHostFile(out).find("Waiting") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A new A record starts the run, and the pause lets the tool see it before the failure record
  // replaces it.
  root_.Write("/tmp/update.progress", "A:0:      ");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  root_.Write("/tmp/update.progress", "P:-20:      ");
  const RunResult result = root_.Wait(watch);
  // With no program there is no exit status to report, and the failure record alone makes watch
  // exit with 1.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.out, HasSubstr("Waiting for an update to start in " + root_.root()));
  EXPECT_THAT(result.out, Not(HasSubstr("completed")));
  EXPECT_THAT(result.out, HasSubstr("Outcome: the update failed in phase P"));
  EXPECT_THAT(result.out, Not(HasSubstr("Exit status")));
}

}  // namespace
}  // namespace vemo::testing
