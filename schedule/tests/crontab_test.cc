/*
 * Exercises the crontab helpers against a temporary root under simulation. They write a command's
 * line in place or as an extra line, read it back as a schedule, remove it, refuse out-of-range
 * schedules and signal the cron daemon after a change. The fixture writes and reads the crontab
 * file directly, and the NoHup calls are used wherever no daemon should be signalled.
 */
#include "schedule/crontab.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ReadHostFile;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// Copies command with strcpy, so callers pass text shorter than szCommand.
VEMOSCHEDULE Schedule(uint32_t mask, int start, int interval, int end, int minute,
                      const char* command) {
  VEMOSCHEDULE schedule = {};
  schedule.wdayMask = mask;
  schedule.startHour = start;
  schedule.interval = interval;
  schedule.endHour = end;
  schedule.minute = minute;
  std::strcpy(schedule.szCommand, command);
  return schedule;
}

class CrontabTest : public ::testing::Test {
 protected:
  CrontabTest() : simulation_(root_) {}

  void Write(const std::string& contents) { root_.Write(VEMO_CRONTAB, contents); }
  std::string Read() const { return root_.Read(VEMO_CRONTAB); }

  TempRoot root_;
  // Declared after root_, so root_ already exists when the simulation is built from it.
  ScopedSimulation simulation_;
};

TEST_F(CrontabTest, LinesOfTheExamplesKeepForeignLinesInOrder) {
  Write(
      "# m h dom mon dow user command\n"
      "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n"
      "5\t5\t*\t*\t*\troot\t/usr/bin/y\n"
      "1\t2\t*\t*\t*\troot\t/usr/bin/foreign --keep\n");
  // y matches the existing /usr/bin/y line; mask 34 sets the Monday and Friday bits 1 and 5, and
  // it runs from 8 to 20 every 4 hours.
  VEMOSCHEDULE y = Schedule(34, 8, 4, 20, 0, "/usr/bin/y");
  VEMOSCHEDULE x = Schedule(127, 3, 0, 3, 15, "/usr/bin/x");
  // Mask 65 sets bits 0 and 6, Sunday and Saturday; start and end are both 8.
  VEMOSCHEDULE z = Schedule(65, 8, 4, 8, 30, "/usr/bin/z");
  ASSERT_EQ(VEMOScheduleSetNoHup(&y, 0), 0);  // replaces the line in place
  ASSERT_EQ(VEMOScheduleSetNoHup(&x, 0), 0);  // no line yet: appended
  // The signalling variant, with append set, adds z as a new line.
  ASSERT_EQ(VEMOScheduleSet(&z, 1), 0);
  EXPECT_EQ(Read(), ReadHostFile(SCHEDULE_TEST_DATA "/crontab_set.golden"));

  VEMOSCHEDULE read = {};
  ASSERT_EQ(VEMOScheduleGet("/usr/bin/y", &read), 1);
  EXPECT_EQ(read.wdayMask, 34u);
  EXPECT_EQ(read.startHour, 8);
  EXPECT_EQ(read.endHour, 20);
  EXPECT_EQ(read.interval, 4);
  EXPECT_EQ(read.minute, 0);
  // Runs at 8, 12, 16 and 20: four a day.
  EXPECT_EQ(read.runsPerDay, 4);
  EXPECT_STREQ(read.szCommand, "/usr/bin/y");
  ASSERT_EQ(VEMOScheduleGet("/usr/bin/z", &read), 1);
  EXPECT_EQ(read.wdayMask, 65u);
  EXPECT_EQ(read.startHour, 8);
  EXPECT_EQ(read.endHour, 8);
  // With start equal to end, the interval reads back as 0 and the line runs once a day.
  EXPECT_EQ(read.interval, 0);
  EXPECT_EQ(read.runsPerDay, 1);
}

TEST_F(CrontabTest, SchedulesOutOfRangeAreRefusedAndNothingIsWritten) {
  const std::string before = "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n";
  Write(before);
  // In turn: no day bit, a bit past the seventh, hour 24, minute 60, start after end, a 24-hour
  // interval and a negative start hour.
  const VEMOSCHEDULE bad[] = {
      Schedule(0, 3, 0, 3, 15, "/usr/bin/x"),     Schedule(128, 3, 0, 3, 15, "/usr/bin/x"),
      Schedule(127, 24, 0, 24, 15, "/usr/bin/x"), Schedule(127, 3, 0, 3, 60, "/usr/bin/x"),
      Schedule(127, 9, 2, 8, 0, "/usr/bin/x"),    Schedule(127, 3, 24, 5, 0, "/usr/bin/x"),
      Schedule(127, -1, 0, 3, 0, "/usr/bin/x"),
  };
  for (const VEMOSCHEDULE& schedule : bad) {
    // Neither the replacing nor the appending path accepts them.
    for (int append : {0, 1}) {
      VLIBCErrorSetCode(0);
      EXPECT_EQ(VEMOScheduleSet(&schedule, append), -1);
      EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
    }
  }
  EXPECT_EQ(VEMOScheduleSet(nullptr, 0), -1);
  EXPECT_EQ(Read(), before);
  EXPECT_NE(root_.Syslog().find("VEMOScheduleSet("), std::string::npos);
  // The log lists start hour, minute, interval, end hour and command, in that order.
  EXPECT_NE(root_.Syslog().find("): time or command error 24,15,0,24,/usr/bin/x"),
            std::string::npos);
}

TEST_F(CrontabTest, ReplaceActsOnTheFirstLineAppendAddsAnother) {
  Write(
      "# /usr/bin/x is a comment\n"
      "1\t1\t*\t*\t*\troot\t/usr/bin/x\n"
      "2\t2\t*\t*\t*\troot\t/usr/bin/x\n");
  VEMOSCHEDULE x = Schedule(127, 3, 0, 3, 15, "/usr/bin/x");
  // The comment line that names /usr/bin/x is skipped, and the first real line is the one
  // replaced.
  ASSERT_EQ(VEMOScheduleSetNoHup(&x, 0), 0);
  EXPECT_EQ(Read(),
            "# /usr/bin/x is a comment\n"
            "15\t3\t*\t*\t*\troot\t/usr/bin/x\n"
            "2\t2\t*\t*\t*\troot\t/usr/bin/x\n");
  ASSERT_EQ(VEMOScheduleSetNoHup(&x, 1), 0);
  EXPECT_EQ(Read(),
            "# /usr/bin/x is a comment\n"
            "15\t3\t*\t*\t*\troot\t/usr/bin/x\n"
            "2\t2\t*\t*\t*\troot\t/usr/bin/x\n"
            "15\t3\t*\t*\t*\troot\t/usr/bin/x\n");
}

TEST_F(CrontabTest, RemoveTakesTheFirstLineThatHoldsTheCommand) {
  Write(
      "0\t4\t*\t*\t*\troot\t/usr/bin/x --long\n"
      "1\t1\t*\t*\t*\troot\t/usr/bin/x\n"
      "2\t2\t*\t*\t*\troot\t/usr/bin/other\n");
  // A line whose command merely begins with /usr/bin/x still counts, so the "--long" line is
  // removed first.
  ASSERT_EQ(VEMOScheduleRemoveNoHup("/usr/bin/x"), 0);
  EXPECT_EQ(Read(),
            "1\t1\t*\t*\t*\troot\t/usr/bin/x\n"
            "2\t2\t*\t*\t*\troot\t/usr/bin/other\n");
  ASSERT_EQ(VEMOScheduleRemove("/usr/bin/x"), 0);
  ASSERT_EQ(VEMOScheduleRemove("/usr/bin/x"), 0);  // nothing left: success, no change
  EXPECT_EQ(Read(), "2\t2\t*\t*\t*\troot\t/usr/bin/other\n");
  EXPECT_EQ(VEMOScheduleRemove(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(CrontabTest, ReadingLinesOfEveryShape) {
  Write(
      "0\t1,2,3\t*\t*\t*\troot\t/usr/bin/hours\n"
      "0\t3\t*\t*\t0,7\troot\t/usr/bin/sunday\n"
      "0\t3\t*\t*\t1,1,9\troot\t/usr/bin/repeated\n"
      "0\t3-25/2\t*\t*\t*\troot\t/usr/bin/range\n"
      "0\t3\t*\t*\t0,1,2,3,4,5,6,0,1,2,3\troot\t/usr/bin/longdays\n"
      "0\t1-2/1-2/1-2/1-2/1-2/1\t*\t*\t*\troot\t/usr/bin/longhours\n"
      "0\t3\t1\t*\t*\troot\t/usr/bin/dayofmonth\n"
      "0\n");
  VEMOSCHEDULE read = {};
  VLIBCErrorSetCode(0);
  // A missing command returns 0, not -1, and sets NOT_FOUND; the short last line "0" does not stop
  // the search.
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/none", &read), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  // An hour list is a format error.
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/hours", &read), -1);
  ASSERT_EQ(VEMOScheduleGet("/usr/bin/sunday", &read), 1);
  // Days 0 and 7 both mean Sunday, bit 0.
  EXPECT_EQ(read.wdayMask, 1u);
  ASSERT_EQ(VEMOScheduleGet("/usr/bin/repeated", &read), 1);
  // Monday's bit 2, added twice, gives 4.
  EXPECT_EQ(read.wdayMask, 4u);  // a repeated day counts twice; 9 is skipped
  // Ranges, fields too long for the parser and a set day of month all fail.
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/range", &read), -1);
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/longdays", &read), -1);
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/longhours", &read), -1);
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/dayofmonth", &read), -1);
  EXPECT_EQ(VEMOScheduleGet(nullptr, &read), -1);
  const std::string log = root_.Syslog();
  EXPECT_NE(log.find("): hour field format error. : 1,2,3"), std::string::npos);
  EXPECT_NE(log.find("): wday field exceeded. : 9"), std::string::npos);
  EXPECT_NE(log.find("): hour field exceeded. : "), std::string::npos);
}

TEST_F(CrontabTest, ACrontabThatIsADirectoryIsNotTouched) {
  // With a directory at the crontab path, set, get and remove each fail.
  root_.MakeDir(VEMO_CRONTAB);
  VEMOSCHEDULE x = Schedule(127, 3, 0, 3, 15, "/usr/bin/x");
  VEMOSCHEDULE read = {};
  EXPECT_EQ(VEMOScheduleSetNoHup(&x, 0), -1);
  EXPECT_EQ(VEMOScheduleGet("/usr/bin/x", &read), -1);
  EXPECT_EQ(VEMOScheduleRemoveNoHup("/usr/bin/x"), -1);
}

// The cron daemon's reload signal reaches the process named by its pid file.
TEST_F(CrontabTest, SetAndRemoveSignalTheCronDaemon) {
  Write("");
  for (int use_remove : {0, 1}) {
    // The child stands in for the cron daemon and waits for signals.
    const pid_t daemon = fork();
    ASSERT_GE(daemon, 0);
    if (daemon == 0) {
      for (;;) {
        pause();  // SIGHUP's default action ends the process
      }
    }
    // The pid file names the child, so the set or remove below sends its SIGHUP there.
    root_.Write(VEMO_CROND_PID_FILE, std::to_string(daemon) + "\n");
    VEMOSCHEDULE x = Schedule(127, 3, 0, 3, 15, "/usr/bin/x");
    EXPECT_EQ(use_remove ? VEMOScheduleRemove("/usr/bin/x") : VEMOScheduleSet(&x, 0), 0);
    int status = 0;
    pid_t waited = 0;
    // Polls for up to 1000 rounds of 10 ms, about ten seconds, without blocking.
    for (int i = 0; i < 1000 && waited == 0; ++i) {
      waited = waitpid(daemon, &status, WNOHANG);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waited == 0) {
      // A child that was not signalled is killed and reaped so it does not outlive the test.
      kill(daemon, SIGKILL);
      waitpid(daemon, &status, 0);
      ADD_FAILURE() << "the cron daemon was not signalled";
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
    }
  }
}

}  // namespace
