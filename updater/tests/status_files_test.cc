// The update log, the progress record with its locked status file writer, and the
// message file.
#include "updater/status_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "driver/status/progress_file.h"
#include "platform/handles.h"
#include "test_root.h"

namespace vemo::testing {
namespace {

using ::testing::MatchesRegex;

// Every record is padded with blanks. "A:100:" plus six blanks makes 12 bytes, so "P:0:" then gets
// eight blanks and overwrites all 12.
TEST(StatusFilesTest, ShorterRecordBlanksOutTheLongerOne) {
  TempRoot root;
  root.MakeDir("/tmp");
  ScopedSimulation sim(root);
  EXPECT_EQ(UPDTSetProgress('A', 100), 0);  // creates the file
  EXPECT_EQ(root.Read("/tmp/update.progress"), "A:100:      ");
  EXPECT_EQ(UPDTSetProgress('P', 0), 0);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "P:0:        ");
  EXPECT_EQ(UPDTSetProgress('P', -20), 0);
  // A negative percentage is written as it is.
  EXPECT_EQ(root.Read("/tmp/update.progress"), "P:-20:      ");
}

TEST(StatusFilesTest, BusyLockDropsTheRecord) {
  TempRoot root;
  root.Write("/tmp/update.progress", "A:10:      ");
  ScopedSimulation sim(root);
  // flock locks belong to open file descriptions, so a second open in the same process conflicts
  // with the writer's lock.
  platform::UniqueFd holder(open(root.Host("/tmp/update.progress").c_str(), O_RDONLY));
  ASSERT_EQ(flock(holder.get(), LOCK_EX), 0);
  // A busy lock returns -2 and leaves the file unchanged, while an uncreatable path returns -1.
  EXPECT_EQ(UPDTWriteStatusFile("/tmp/update.progress", "P:0:      ", 0), -2);
  EXPECT_EQ(UPDTSetProgress('P', 0), -2);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "A:10:      ");
  EXPECT_EQ(UPDTWriteStatusFile("/nodir/progress", "x", 1), -1);
}

TEST(StatusFilesTest, LockHeldByAnotherProcessDropsTheRecord) {
  TempRoot root;
  root.Write("/tmp/update.progress", "A:10:      ");
  int ready[2];
  // The pipe's byte tells the parent that the child holds the lock before any record is tried.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = open(root.Host("/tmp/update.progress").c_str(), O_RDONLY);
    flock(fd, LOCK_EX);
    ssize_t ignored = write(ready[1], "x", 1);
    (void)ignored;
    pause();
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ScopedSimulation sim(root);
  EXPECT_EQ(UPDTSetProgress('P', 0), -2);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "A:10:      ");
  // A flock lock is released when its holder dies, so the next record is written.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(UPDTSetProgress('P', 0), 0);
  // The padding now fills the 11 bytes of "A:10:      ", not 12.
  EXPECT_EQ(root.Read("/tmp/update.progress"), "P:0:       ");
}

// While a partition is written the progress file stays open: the records keep their
// bytes and lock, follow the path when the file is replaced or removed, and the plain
// writer takes over again when the hold ends.
TEST(StatusFilesTest, HeldProgressFileKeepsTheRecordsAsTheyAre) {
  TempRoot root;
  root.MakeDir("/tmp");
  ScopedSimulation sim(root);
  const std::string path = root.Host("/tmp/update.progress");
  {
    ProgressFileHold hold;
    // The nested hold leaves the outer one current.
    ProgressFileHold nested;
    EXPECT_EQ(ProgressFileHold::Current(), &hold);
    EXPECT_EQ(UPDTSetProgress('P', 100), 0);  // creates the file
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:100:      ");
    EXPECT_EQ(UPDTSetProgress('P', 61), 0);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:61:       ");
    // Another file renamed over the path receives the next record at its start, also
    // one whose text the replaced file held.
    WriteHostFile(path + ".new", "R:100:      !");
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    EXPECT_EQ(UPDTSetProgress('P', 61), 0);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:61:       !");
    EXPECT_EQ(UPDTSetProgress('P', 62), 0);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:62:       !");
    ASSERT_EQ(unlink(path.c_str()), 0);
    // After the unlink, the next record creates the file again at the path.
    EXPECT_EQ(UPDTSetProgress('P', 62), 0);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:62:      ");
    EXPECT_EQ(UPDTSetProgress('P', 63), 0);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:63:      ");
    // A lock held elsewhere drops the record.
    platform::UniqueFd holder(open(path.c_str(), O_RDONLY));
    ASSERT_EQ(flock(holder.get(), LOCK_EX), 0);
    EXPECT_EQ(UPDTSetProgress('P', 64), -2);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:63:      ");
    // Releasing the outside lock lets the next record through.
    holder.reset();
    EXPECT_EQ(UPDTSetProgress('P', -20), 0);
    EXPECT_EQ(root.Read("/tmp/update.progress"), "P:-20:      ");
  }
  EXPECT_EQ(ProgressFileHold::Current(), nullptr);
  EXPECT_EQ(UPDTSetProgress('R', 0), 0);
  EXPECT_EQ(root.Read("/tmp/update.progress"), "R:0:        ");
  const ProgressFileHold hold;
  // With /tmp gone, the held writer can neither open nor create the file.
  std::filesystem::remove_all(root.Host("/tmp"));
  EXPECT_EQ(UPDTSetProgress('P', 60), -1) << "neither opened nor created";
}

TEST(UpdateLogTest, LinesAreStampedAndWrittenAsTheyAre) {
  TempRoot root;
  root.MakeDir("/var/log");
  ScopedSimulation sim(root);
  UPDTWriteLog("Start of the update...");
  // The text is written literally and not used as a format, so "%s" and "%n" appear unchanged.
  UPDTWriteLog("100% of %s done and %n more");
  // A null message adds no line, so the log holds exactly two lines.
  UPDTWriteLog(nullptr);
  const std::string stamp = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\t";
  EXPECT_THAT(root.Read("/var/log/vemoupdate.log"),
              MatchesRegex(stamp + "Start of the update\\.\\.\\.\n" + stamp +
                           "100% of %s done and %n more\n"));
}

TEST(UpdateLogTest, TrimEmptiesOnlyALogBeyondTenThousandBytes) {
  const struct {
    size_t size;
    size_t after;
  } kCases[] = {{10000, 10000}, {10001, 0}, {0, 0}};
  for (const auto& c : kCases) {
    // A fresh root for each case keeps the cases apart.
    TempRoot root;
    root.Write("/var/log/vemoupdate.log", std::string(c.size, 'x'));
    ScopedSimulation sim(root);
    UPDTTrimLog();
    EXPECT_EQ(root.Read("/var/log/vemoupdate.log").size(), c.after) << c.size;
  }
  TempRoot root;
  root.MakeDir("/var/log");
  ScopedSimulation sim(root);
  UPDTTrimLog();
  EXPECT_FALSE(root.Exists("/var/log/vemoupdate.log")) << "a missing log stays missing";
}

TEST(MessageFileTest, TheLastSentenceIsKept) {
  TempRoot root;
  root.MakeDir("/tmp");
  ScopedSimulation sim(root);
  EXPECT_EQ(UPDTSetExtraMessage("Please upgrade to QVX 2.2 first."), 1);
  EXPECT_EQ(root.Read("/tmp/update.message"), "extramsg=\"Please upgrade to QVX 2.2 first.\"\n");
  // Each call replaces the file's only line instead of appending to it.
  EXPECT_EQ(UPDTSetExtraMessage("Please reboot the system and upgrade immediately."), 1);
  EXPECT_EQ(root.Read("/tmp/update.message"),
            "extramsg=\"Please reboot the system and upgrade immediately.\"\n");
}

}  // namespace
}  // namespace vemo::testing
