/*
 * Tests the status helpers for appliance paths: existence checks, touching, the extended status
 * calls, setting file times and filling in a missing creation time. Each test in the fixture works
 * inside a fresh temporary root holding a regular file, a directory and three relative links: to
 * the file, to a missing name and to the directory. Results are checked through the returned
 * value, the error code left behind and the lines added to the simulated syslog. The simulation
 * has no extended status kernel call, so those calls are only checked for argument handling and
 * for their failure.
 */
#include "core/file_status.h"

#include "core/error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "stat/extended_stat.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class FileStatusTest : public ::testing::Test {
 protected:
  // Relative link targets resolve inside /etc, so "link" reaches the regular file, "dangling"
  // names the absent /etc/missing and "dirlink" reaches the directory.
  FileStatusTest() : simulation_(root_) {
    root_.Write("/etc/regular", "data");
    root_.MakeDir("/etc/dir");
    symlink("regular", root_.Host("/etc/link").c_str());
    symlink("missing", root_.Host("/etc/dangling").c_str());
    symlink("dir", root_.Host("/etc/dirlink").c_str());
  }

  // Uses lstat, so a link's own time is read rather than its target's; the zeroed struct means a
  // failed lstat yields a zero time.
  struct timespec MTime(const char* path) {
    struct stat st = {};
    lstat(root_.Host(path).c_str(), &st);
    return st.st_mtim;
  }

  TempRoot root_;
  ScopedSimulation simulation_;
};

TEST_F(FileStatusTest, ExistIsTrueOnlyForRegularFilesAndKeepsTheErrorState) {
  struct Case {
    const char* path;
    int expected;
  } cases[] = {
      {"/etc/regular", 1},  {"/etc/link", 1},    {"/etc/dir", 0},       {"/etc/dirlink", 0},
      {"/etc/dangling", 0}, {"/etc/missing", 0}, {"/../etc/passwd", 0}, {nullptr, 0},
  };
  // The error state is set beforehand so the checks afterwards can prove no call in the loop
  // overwrote the code or the file name.
  VLIBCErrorSet(VLIBC_ERR_OPEN, "earlier", 5);
  for (const auto& c : cases) {
    // A null path cannot be streamed as a C string, so "NULL" is printed in its place.
    EXPECT_EQ(VLIBCFileExist(c.path), c.expected) << (c.path ? c.path : "NULL");
  }
  EXPECT_EQ(VLIBCErrorCode(), 0x0900);
  EXPECT_STREQ(VLIBCErrorFile(), "earlier");
}

TEST_F(FileStatusTest, TouchCreatesMissingFilesAndLeavesExistingOnesAlone) {
  // Access time 1000 and modification time 2000 are planted so that an unchanged 2000 afterwards
  // shows the existing file was not touched.
  struct timespec times[2] = {{1000, 0}, {2000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, root_.Host("/etc/regular").c_str(), times, 0), 0);
  EXPECT_EQ(VLIBCFileTouch("/etc/regular"), 0);
  EXPECT_EQ(root_.Read("/etc/regular"), "data");
  EXPECT_EQ(MTime("/etc/regular").tv_sec, 2000);

  EXPECT_EQ(VLIBCFileTouch("/etc/new"), 0);
  EXPECT_TRUE(VLIBCFileExist("/etc/new"));
  EXPECT_EQ(root_.Read("/etc/new"), "");

  // A dangling link is followed and its target created, as opening with "w" does.
  EXPECT_EQ(VLIBCFileTouch("/etc/dangling"), 0);
  // The target is created beneath the root as /etc/missing, not on the host.
  EXPECT_TRUE(root_.Exists("/etc/missing"));
}

TEST_F(FileStatusTest, TouchFailures) {
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCFileTouch("/etc/dir"), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0);  // a failed creation is only logged
  // The logged line carries the host path and the errno text of the failed open.
  EXPECT_EQ(root_.Syslog(),
            "err\tfile_touch:N file exist: " + root_.Host("/etc/dir") + ", errno=Is a directory\n");
  EXPECT_EQ(VLIBCFileTouch(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
}

TEST_F(FileStatusTest, ExtendedStatArgumentsAndMissingKernelCall) {
  VEMOSTAT st;
  struct Case {
    std::function<int()> call;
    int code;
    const char* logged;  // the failed condition, or NULL when nothing is logged
  };
  // Lambdas capture st by reference so each row calls the function freshly inside the loop; the
  // fd-based call rejects the caseless flag with a different code than the path-based calls.
  const Case cases[] = {
      {[&] { return VLIBCFileStat(nullptr, 0, &st); }, 0x0D00, "((void *)0) != szFilePath"},
      {[&] { return VLIBCFileStat("/etc/regular", 0, nullptr); }, 0x0D00, "((void *)0) != pSt"},
      {[&] { return VLIBCFileStat("/etc/regular", VEMOST_IS_CASELESS, &st); }, 0x0D00,
       "!(flags & VEMOST_IS_CASELESS)"},
      {[&] { return VLIBCFileLStat("/etc/regular", VEMOST_IS_CASELESS, &st); }, 0x0D00,
       "!(flags & VEMOST_IS_CASELESS)"},
      {[&] { return VLIBCFileStatCaseless(nullptr, 0, &st); }, 0x0D00, "((void *)0) != szFilePath"},
      {[&] { return VLIBCFileLStatCaseless("/etc/regular", 0, nullptr); }, 0x0D00,
       "((void *)0) != pSt"},
      {[&] { return VLIBCFileFStat(-1, 0, &st); }, 0x0D00, "0 <= fd"},
      {[&] { return VLIBCFileFStat(0, 0, nullptr); }, 0x0D00, "NULL != pSt"},
      {[&] { return VLIBCFileFStat(0, VEMOST_IS_CASELESS, &st); }, 0xD900,
       "!(flags & VEMOST_IS_CASELESS)"},
      // The simulation has no extended status: the kernel call fails.
      {[&] { return VLIBCFileStat("/etc/regular", 0, &st); }, 0x0A00, nullptr},
      {[&] { return VLIBCFileStatCaseless("/etc/regular", VEMOST_GET_CRTIME, &st); }, 0x0A00,
       nullptr},
      {[&] { return VLIBCFileLStat("/etc/regular", 0, &st); }, 0x0A00, nullptr},
      {[&] { return VLIBCFileLStatCaseless("/etc/regular", 0, &st); }, 0x0A00, nullptr},
      {[&] { return VLIBCFileFStat(0, 0, &st); }, 0x0A00, nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The syslog is snapshotted and the code cleared before each call, so only what that call
    // added is checked.
    const std::string before = root_.Syslog();
    VLIBCErrorSetCode(0);
    EXPECT_EQ(cases[i].call(), -1) << "case " << i;
    EXPECT_EQ(VLIBCErrorCode(), cases[i].code) << "case " << i;
    const std::string logged = root_.Syslog().substr(before.size());
    if (cases[i].logged == nullptr) {
      EXPECT_EQ(logged, "") << "case " << i;
    } else {
      // A substring search is used because the logged line carries a prefix in front of the failed
      // condition.
      EXPECT_NE(logged.find(std::string("Invaild Argument (") + cases[i].logged + ")=[0]"),
                std::string::npos)
          << "case " << i << ": " << logged;
    }
  }
}

TEST(SubstituteCreationTimeTest, TakesTheEarliestOtherTimeWhenMissing) {
  // When the creation time is zero or negative, the earliest of atime, mtime and ctime is taken,
  // compared by seconds and then nanoseconds; the creation field starts with 7 ns to show whether
  // it was replaced.
  auto record = [](time_t crtime, timespec atime, timespec mtime, timespec ctime) {
    VEMOSTAT st = {};
    st.st.st_atim = atime;
    st.st.st_mtim = mtime;
    st.st.st_ctim = ctime;
    st.st_crtime = {crtime, 7};
    vemo::core::SubstituteCreationTime(&st);
    return st.st_crtime;
  };
  // atime 300.0, mtime 200.5, ctime 200.4: the two 200-second times tie and ctime's 4 ns wins.
  timespec got = record(0, {300, 0}, {200, 5}, {200, 4});
  EXPECT_EQ(got.tv_sec, 200);
  EXPECT_EQ(got.tv_nsec, 4);  // equal seconds: the nanoseconds decide
  // A creation time of -1 also counts as missing; atime 100.9 is the earliest.
  got = record(-1, {100, 9}, {200, 0}, {300, 0});
  EXPECT_EQ(got.tv_sec, 100);
  EXPECT_EQ(got.tv_nsec, 9);
  got = record(50, {100, 0}, {200, 0}, {300, 0});  // a creation time is kept
  EXPECT_EQ(got.tv_sec, 50);
  EXPECT_EQ(got.tv_nsec, 7);
}

TEST_F(FileStatusTest, UTimeSetsAccessAndModificationTimes) {
  // Index 1 is read back as the modification time; the third entry is not checked by these calls.
  struct timespec times[3] = {{1111, 0}, {2222, 0}, {3333, 0}};
  EXPECT_EQ(VLIBCFileUTime("/etc/regular", VEMO_UTIME_ATIME_MTIME, times), 0);
  EXPECT_EQ(MTime("/etc/regular").tv_sec, 2222);

  // Not following the final link changes the link itself.
  times[1].tv_sec = 4444;
  EXPECT_EQ(VLIBCFileUTime("/etc/link", VEMO_UTIME_ATIME_MTIME | VEMO_UTIME_NOFOLLOW, times), 0);
  // MTime uses lstat, so this reads the link's own time, while the regular file keeps 2222.
  EXPECT_EQ(MTime("/etc/link").tv_sec, 4444);
  EXPECT_EQ(MTime("/etc/regular").tv_sec, 2222);

  // Following a link to an absolute path reaches the file beneath the root.
  ASSERT_EQ(symlink("/etc/regular", root_.Host("/etc/absolute").c_str()), 0);
  times[1].tv_sec = 5555;
  EXPECT_EQ(VLIBCFileUTime("/etc/absolute", VEMO_UTIME_ATIME_MTIME, times), 0);
  EXPECT_EQ(MTime("/etc/regular").tv_sec, 5555);

  // No times: now.
  EXPECT_EQ(VLIBCFileUTime("/etc/regular", VEMO_UTIME_ATIME_MTIME, nullptr), 0);
  // With no times the current time is used, checked only as later than 1000000000 seconds.
  EXPECT_GT(MTime("/etc/regular").tv_sec, 1000000000);
}

TEST_F(FileStatusTest, UTimeFailures) {
  struct timespec times[3] = {{1111, 0}, {2222, 0}, {3333, 0}};
  EXPECT_EQ(VLIBCFileUTime(nullptr, VEMO_UTIME_ATIME_MTIME, times), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  EXPECT_EQ(VLIBCFileUTime("/etc/regular", VEMO_UTIME_CRTIME, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x0D00);
  // Both argument failures are logged, in call order, even without the log flag.
  EXPECT_EQ(root_.Syslog(),
            "err\tfile_u_time:N Invaild Argument (((void *)0) != szFilePath)=[0]\n"
            "err\tfile_u_time:N Invaild Argument (((void *)0) != pTime)=[0]\n");

  // A missing file is an ordinary system failure; logged only when asked for.
  EXPECT_EQ(VLIBCFileUTime("/etc/missing", VEMO_UTIME_ATIME_MTIME, times), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0x8100);
  // Snapshot taken after the quiet failure, so the comparison below holds only the line added by
  // the VEMO_UTIME_LOG call.
  const std::string quiet = root_.Syslog();
  EXPECT_EQ(VLIBCFileUTime("/etc/missing", VEMO_UTIME_ATIME_MTIME | VEMO_UTIME_LOG, times), -1);
  EXPECT_EQ(root_.Syslog().substr(quiet.size()), "err\tfile_u_time:N failed to __NR_utimensat [" +
                                                     root_.Host("/etc/missing") +
                                                     "], err: No such file or directory\n");

  // The creation time needs the appliance's kernel: ENOSYS here.
  EXPECT_EQ(VLIBCFileUTime("/etc/regular", VEMO_UTIME_CRTIME | VEMO_UTIME_LOG, times), -1);
  EXPECT_EQ(VLIBCErrorCode(), 0xD900);
  EXPECT_NE(root_.Syslog().find("failed to VEMOUtime [" + root_.Host("/etc/regular") +
                                "], err: Function not implemented\n"),
            std::string::npos);
}

}  // namespace
