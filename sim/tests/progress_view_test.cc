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

namespace vemo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ProgressRecordTest, ParsesRecordsAsTheUpdaterWritesThem) {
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
    EXPECT_EQ(sim::ParseProgress(c.text, &record), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(record.phase, c.phase) << c.text;
      EXPECT_EQ(record.value, c.value) << c.text;
    }
  }
}

TEST(ProgressRecordTest, LineShowsTheWholeUpdateAndThePhase) {
  EXPECT_EQ(sim::ProgressLine({'P', 60}),
            "[####################--------------------]  52%  P flash plan, backup and write (60)");
  EXPECT_THAT(sim::ProgressLine({'A', 0}),
              HasSubstr("[----------------------------------------]   0%"));
  EXPECT_THAT(sim::ProgressLine({'R', 0}), HasSubstr("] 100%  R completed (0)"));
  EXPECT_EQ(sim::ProgressLine({'C', -26}), "C staging and configuration: FAILED with error 26");
}

class WatchTest : public ::testing::Test {
 protected:
  WatchTest() { root_.MakeDir("/tmp"); }

  // Runs the tool's view of a script that writes the records with pauses.
  RunResult Watch(const std::string& script) const {
    WriteHostFile(root_.root() + "/../run.sh",
                  "#!/bin/sh\np=\"$VEMO_SYSROOT/tmp/update.progress\"\n" + script, 0755);
    return root_.Run(VEMOSIM_BINARY, {"watch", root_.root(), root_.root() + "/../run.sh"});
  }

  TempRoot root_;
};

TEST_F(WatchTest, FollowsARunToItsOutcome) {
  root_.Write("/tmp/update.message", "extramsg=\"an old sentence\"\n");
  RunResult result = Watch(
      "for r in 'A:0:      ' 'A:100:      ' 'P:60:      ' 'C:100:      ' 'R:0:      '; do\n"
      "  printf '%s' \"$r\" > \"$p\"; sleep 0.1\ndone\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_THAT(result.out, HasSubstr("A start and pre-check (0)\n"));
  EXPECT_THAT(result.out, HasSubstr("52%  P flash plan, backup and write (60)\n"));
  EXPECT_THAT(result.out,
              HasSubstr("100%  R completed (0)\nOutcome: the update has been completed.\n"
                        "Exit status: 0\n"));
  EXPECT_THAT(result.out, Not(HasSubstr("old sentence")));  // left by an earlier run
}

TEST_F(WatchTest, FailedRunShowsPhaseErrorAndMessage) {
  RunResult result = Watch(
      "printf 'A:0:      ' > \"$p\"; sleep 0.1\n"
      "printf 'A:-16:      ' > \"$p\"\n"
      "echo 'extramsg=\"Insufficient capacity for update.\"' > "
      "\"$VEMO_SYSROOT/tmp/update.message\"\n"
      "exit 16\n");
  EXPECT_EQ(result.exit_status, 16);
  EXPECT_THAT(result.out, HasSubstr("A start and pre-check: FAILED with error 16\n"
                                    "Outcome: the update failed in phase A (start and pre-check) "
                                    "with error 16.\n"
                                    "Message for the user: Insufficient capacity for update.\n"
                                    "Exit status: 16\n"));
}

TEST_F(WatchTest, WithoutAProgramWaitsForTheEndOfTheNextRun) {
  root_.Write("/tmp/update.progress", "R:0:      ");  // an earlier run's final record
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    root_.Write("/tmp/update.progress", "A:0:      ");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    root_.Write("/tmp/update.progress", "P:-20:      ");
  });
  RunResult result = root_.Run(VEMOSIM_BINARY, {"watch", root_.root()});
  writer.join();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.out, Not(HasSubstr("R completed")));
  EXPECT_THAT(result.out, HasSubstr("Outcome: the update failed in phase P"));
  EXPECT_THAT(result.out, Not(HasSubstr("Exit status")));
}

}  // namespace
}  // namespace vemo::testing
