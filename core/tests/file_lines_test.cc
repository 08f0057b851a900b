/*
 * Tests reading and editing text files line by line beneath a temporary root. It covers matching a
 * line against a pattern by flags, copying out the first or last matching line, replacing,
 * deleting or inserting one line, and reading a file into a string list in pieces. The edit tests
 * check that a rewrite replaces the file rather than writing into it: a new inode, the same owner,
 * group and mode, and no temporary files left beside it. Failures must leave the original byte for
 * byte. InChild runs code under a size limit or another user, and the last edit test kills a
 * rewriting child at random moments.
 */
#include "core/file_lines.h"

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

namespace fs = std::filesystem;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class FileLinesTest : public ::testing::Test {
 protected:
  // Names in the directory of `path` that begin with the file's name and a dot: the
  // temporary files of rewrites.
  std::vector<std::string> TempFiles(const std::string& path) const {
    fs::path host(root_.Host(path));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host.parent_path())) {
      std::string name = entry.path().filename().string();
      // A prefix test: rfind from position 0 only matches at the start. Including the dot keeps a
      // neighbour such as "ntp.conf2" out of the result.
      if (name.rfind(host.filename().string() + ".", 0) == 0) {
        names.push_back(name);
      }
    }
    return names;
  }

  // Runs `body` in a child process and returns its exit status (-1 after a signal).
  template <typename Body>
  static int InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
      // _exit ends the child without running exit handlers or flushing the stdio buffers it
      // inherited from the parent.
      _exit(body());
    }
    int status = 0;
    // A child killed by a signal has no exit status, so -1 stands for that case.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempRoot root_;
  ScopedSimulation simulation_{root_};
};

TEST(FileLineMatchTest, MatchesByFlags) {
  struct Case {
    const char* line;
    const char* pattern;
    int flags;
    int expected;
  };
  const Case cases[] = {
      {"server a.pool\n", "server", 0, 1},
      {"restrict server\n", "server", 0, 1},
      {"restrict\n", "server", 0, 0},
      {"# server a\n", "server", 0, 0},
      {"; server a\n", "server", 0, 0},
      {" # server a\n", "server", 0, 1},  // only the first column marks a comment
      {"server a\n", "server", VLIBC_LINE_AT_START, 1},
      {" server a\n", "server", VLIBC_LINE_AT_START, 0},
      {"a server b server\n", "server", VLIBC_LINE_AT_START, 0},
      {"nameserver 1.2.3.4\n", "1.2.3.4", VLIBC_LINE_AT_END, 1},
      {"nameserver 1.2.3.4", "1.2.3.4", VLIBC_LINE_AT_END, 1},
      {"nameserver 1.2.3.4 \n", "1.2.3.4", VLIBC_LINE_AT_END, 0},
      {"1.2.3.4\nx", "1.2.3.4", VLIBC_LINE_AT_END, 1},  // the line ends at its first newline
      {"4\n", "1.2.3.4", VLIBC_LINE_AT_END, 0},
      {"server a\n", "a", VLIBC_LINE_AT_START | VLIBC_LINE_AT_END, 0},  // the start wins
      {"anything\n", "", 0, 1},
      {"Server\n", "server", 0, 0},
      {"Server pool\n", "server", VLIBC_LINE_CASELESS, 1},
      {"Server pool\n", "POOL", VLIBC_LINE_CASELESS | VLIBC_LINE_AT_END, 1},
      {"Server pool\n", "POOL", VLIBC_LINE_CASELESS | VLIBC_LINE_AT_START, 0},
      {"Hauptstraße 1\n", "STRASSE", VLIBC_LINE_CASELESS, 1},  // ß upper-cases to SS
      {"# Server\n", "server", VLIBC_LINE_CASELESS, 0},
      {"bad \xff utf-8\n", "bad", VLIBC_LINE_CASELESS, 0},  // cannot be upper-cased
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLIBCFileLineMatch(c.line, c.pattern, c.flags), c.expected)
        << "line \"" << c.line << "\" pattern \"" << c.pattern << "\" flags " << c.flags;
  }
}

TEST(FileLineMatchTest, RejectsBadArguments) {
  EXPECT_EQ(VLIBCFileLineMatch(nullptr, "a", 0), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCFileLineMatch("a", nullptr, 0), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  VLIBCErrorSetCode(0);
  // Flags of -1 are refused, and the code is cleared before each call so every rejection is seen
  // to set it.
  EXPECT_EQ(VLIBCFileLineMatch("a", "a", -1), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(FileLinesTest, GetLineCopiesFirstOrLastMatch) {
  root_.Write("/etc/hosts", "# server 0\nserver 1\nother\nserver 22\nserver 333");
  char buffer[64];
  // The result is the length of the copied line plus its terminator: "server 1" has 8 characters,
  // so the result is 9. The commented "# server 0" line is skipped.
  EXPECT_EQ(VLIBCFileGetLine("/etc/hosts", "server", buffer, sizeof buffer, 0), 9);
  EXPECT_STREQ(buffer, "server 1");
  // The last line has no newline: nothing is cut from it.
  EXPECT_EQ(VLIBCFileGetLine("/etc/hosts", "server", buffer, sizeof buffer, VLIBC_LINE_LAST), 11);
  EXPECT_STREQ(buffer, "server 333");
  // Only "server 22" ends in "2". Its newline is dropped, so the result is 9 characters plus the
  // terminator, which is 10.
  EXPECT_EQ(VLIBCFileGetLine("/etc/hosts", "2", buffer, sizeof buffer, VLIBC_LINE_AT_END), 10);
  EXPECT_STREQ(buffer, "server 22");
}

TEST_F(FileLinesTest, GetLineReportsSizeMissesAndErrors) {
  root_.Write("/etc/hosts", "server 1\n");
  char buffer[16];
  // A size of 9 holds the 8 characters and the NUL. A size of 8 fails, so the size must include
  // room for the terminator.
  EXPECT_EQ(VLIBCFileGetLine("/etc/hosts", "server", buffer, 9, 0), 9);  // exact fit
  EXPECT_STREQ(buffer, "server 1");
  EXPECT_EQ(VLIBCFileGetLine("/etc/hosts", "server", buffer, 8, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  // A miss returns 0, not -1, and still sets NOT_FOUND, so callers can tell "no such line" apart
  // from a failure.
  EXPECT_EQ(VLIBCFileGetLine("/etc/hosts", "absent", buffer, sizeof buffer, 0), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(VLIBCFileGetLine("/etc/missing", "server", buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  // A directory is refused at open time, just like a missing file.
  EXPECT_EQ(VLIBCFileGetLine("/etc", "server", buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  const struct {
    const char* path;
    const char* pattern;
    char* buffer;
    int size;
    int flags;
  } bad[] = {
      {nullptr, "s", buffer, 16, 0},       {"/etc/hosts", nullptr, buffer, 16, 0},
      {"/etc/hosts", "s", nullptr, 16, 0}, {"/etc/hosts", "s", buffer, 0, 0},
      {"/etc/hosts", "s", buffer, -1, 0},  {"/etc/hosts", "s", buffer, 16, -1},
  };
  // Each row has exactly one bad argument, and buffer sizes of zero and below count as bad.
  for (const auto& b : bad) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileGetLine(b.path, b.pattern, b.buffer, b.size, b.flags), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
}

TEST_F(FileLinesTest, GetLineReadsLinesLongerThanAnyBuffer) {
  const std::string long_line = "key=" + std::string(200000, 'v');
  root_.Write("/etc/long", "first\n" + long_line + "\nlast\n");
  std::vector<char> big(long_line.size() + 1);
  // The whole 200004-character line comes back, and the result is its length plus one.
  EXPECT_EQ(VLIBCFileGetLine("/etc/long", "key=", big.data(), static_cast<int>(big.size()), 0),
            static_cast<int>(long_line.size() + 1));
  EXPECT_EQ(std::string(big.data()), long_line);
  char small[64];
  EXPECT_EQ(VLIBCFileGetLine("/etc/long", "key=", small, sizeof small, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  // The search goes on past the long line, and "last" is found with a result of 5.
  EXPECT_EQ(VLIBCFileGetLine("/etc/long", "last", small, sizeof small, 0), 5);
}

TEST_F(FileLinesTest, SetLineReplacesOrDeletesExactlyOneLine) {
  const std::string file = "server a\n#server x\nserver b\nserver c";
  // A commented "#server x" never matches. Replacing an unterminated last line gives it a newline,
  // deleting it leaves the previous line's newline, and editing the first match keeps the
  // unterminated end as it was.
  struct Case {
    const char* text;
    int flags;
    const char* expected;
  } cases[] = {
      {"server z", 0, "server z\n#server x\nserver b\nserver c"},
      {"server z", VLIBC_LINE_LAST, "server a\n#server x\nserver b\nserver z\n"},
      {nullptr, 0, "#server x\nserver b\nserver c"},
      {nullptr, VLIBC_LINE_LAST, "server a\n#server x\nserver b\n"},
  };
  for (const Case& c : cases) {
    root_.Write("/etc/ntp.conf", file);
    EXPECT_EQ(VLIBCFileSetLine("/etc/ntp.conf", "server", c.text, c.flags), 1);
    EXPECT_EQ(root_.Read("/etc/ntp.conf"), c.expected);
  }
  // Every rewrite in the loop has cleaned up its temporary file.
  EXPECT_TRUE(TempFiles("/etc/ntp.conf").empty());
}

TEST_F(FileLinesTest, SetLineKeepsOwnerGroupAndMode) {
  root_.Write("/etc/ntp.conf", "server a\n", 0640);
  const std::string host = root_.Host("/etc/ntp.conf");
  // Only root can give the file another owner. Otherwise the owner and group are the test's own,
  // and they are still compared.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(host.c_str(), 1234, 5678), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(host.c_str(), &before), 0);
  ASSERT_EQ(VLIBCFileSetLine("/etc/ntp.conf", "server", "server b", 0), 1);
  struct stat after;
  ASSERT_EQ(stat(host.c_str(), &after), 0);
  // The file has a new inode yet keeps its owner, group and mode, so these are carried over to the
  // file that replaces it.
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST_F(FileLinesTest, SetLineWithoutMatchLeavesFileUntouched) {
  const std::string content = "server a\nserver b\n";
  root_.Write("/etc/ntp.conf", content);
  struct stat before;
  ASSERT_EQ(stat(root_.Host("/etc/ntp.conf").c_str(), &before), 0);
  // When there is no match, the call returns 0 with NOT_FOUND. An unchanged inode shows the file
  // was not rewritten at all.
  EXPECT_EQ(VLIBCFileSetLine("/etc/ntp.conf", "restrict", "restrict x", 0), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(root_.Read("/etc/ntp.conf"), content);
  struct stat after;
  ASSERT_EQ(stat(root_.Host("/etc/ntp.conf").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(FileLinesTest, MissingFileIsCreatedWithTheLine) {
  root_.MakeDir("/etc");
  EXPECT_EQ(VLIBCFileSetLine("/etc/a", "server", "server a", 0), 1);
  EXPECT_EQ(root_.Read("/etc/a"), "server a\n");
  EXPECT_EQ(VLIBCFileAddLine("/etc/b", "server", "server b", 0), 1);
  EXPECT_EQ(root_.Read("/etc/b"), "server b\n");
  // Deleting from a missing file still counts as one edit and leaves an empty file behind.
  EXPECT_EQ(VLIBCFileSetLine("/etc/c", "server", nullptr, 0), 1);
  EXPECT_EQ(root_.Read("/etc/c"), "");
  EXPECT_TRUE(root_.Exists("/etc/c"));
  // A missing directory is not created: the call fails to open.
  EXPECT_EQ(VLIBCFileSetLine("/nodir/d", "server", "x", 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
}

TEST_F(FileLinesTest, EditsRejectDirectoriesAndBadArguments) {
  root_.MakeDir("/etc/dir");
  EXPECT_EQ(VLIBCFileSetLine("/etc/dir", "x", "y", 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCFileAddLine("/etc/dir", "x", "y", 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  // AddLine with no pattern and AFTER, which appends at the end, is refused on a directory as
  // well.
  EXPECT_EQ(VLIBCFileAddLine("/etc/dir", nullptr, "y", VLIBC_LINE_AFTER), -1);
  EXPECT_TRUE(fs::is_directory(root_.Host("/etc/dir")));
  // The directory stays empty, so a refused edit leaves no temporary file inside it.
  EXPECT_TRUE(fs::is_empty(root_.Host("/etc/dir")));

  root_.Write("/etc/f", "x\n");
  const struct {
    const char* path;
    const char* pattern;
    const char* text;
    int flags;
    bool add;
  } bad[] = {
      {nullptr, "x", "y", 0, false},     {"/etc/f", nullptr, "y", 0, false},
      {"/etc/f", "x", "y", -1, false},   {nullptr, "x", "y", 0, true},
      {"/etc/f", "x", nullptr, 0, true}, {"/etc/f", "x", "y", -1, true},
  };
  for (const auto& b : bad) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(b.add ? VLIBCFileAddLine(b.path, b.pattern, b.text, b.flags)
                    : VLIBCFileSetLine(b.path, b.pattern, b.text, b.flags),
              -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  // None of the rejected calls touched the file.
  EXPECT_EQ(root_.Read("/etc/f"), "x\n");
}

TEST_F(FileLinesTest, AddLineInsertsAroundTheMatch) {
  const std::string file = "a 1\nb 1\na 2\nc 1\n";
  struct Case {
    const char* pattern;
    int flags;
    const char* expected;
  } cases[] = {
      {nullptr, 0, "new\na 1\nb 1\na 2\nc 1\n"},
      {nullptr, VLIBC_LINE_AFTER, "a 1\nb 1\na 2\nc 1\nnew\n"},
      {"a ", 0, "new\na 1\nb 1\na 2\nc 1\n"},
      {"a ", VLIBC_LINE_AFTER, "a 1\nnew\nb 1\na 2\nc 1\n"},
      {"a ", VLIBC_LINE_LAST, "a 1\nb 1\nnew\na 2\nc 1\n"},
      {"a ", VLIBC_LINE_LAST | VLIBC_LINE_AFTER, "a 1\nb 1\na 2\nnew\nc 1\n"},
      {"c ", VLIBC_LINE_AFTER, "a 1\nb 1\na 2\nc 1\nnew\n"},
  };
  for (const Case& c : cases) {
    root_.Write("/etc/crontab", file);
    EXPECT_EQ(VLIBCFileAddLine("/etc/crontab", c.pattern, "new", c.flags), 1);
    EXPECT_EQ(root_.Read("/etc/crontab"), c.expected)
        << (c.pattern ? c.pattern : "(no pattern)") << " flags " << c.flags;
  }
  EXPECT_TRUE(TempFiles("/etc/crontab").empty());

  root_.Write("/etc/empty", "");
  // An empty file takes the line as its only content, with a newline added.
  EXPECT_EQ(VLIBCFileAddLine("/etc/empty", nullptr, "only", 0), 1);
  EXPECT_EQ(root_.Read("/etc/empty"), "only\n");

  root_.Write("/etc/crontab", file);
  // No match means no insertion: the result is 0, NOT_FOUND is set, and the text is unchanged.
  EXPECT_EQ(VLIBCFileAddLine("/etc/crontab", "d ", "new", 0), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_NOT_FOUND);
  EXPECT_EQ(root_.Read("/etc/crontab"), file);
}

// A line added at the end of a file whose last line has no newline must not be glued
// onto that line.
TEST_F(FileLinesTest, AddLineAtEndEndsAnUnterminatedLastLine) {
  root_.Write("/etc/crontab", "a 1\nc 1");
  EXPECT_EQ(VLIBCFileAddLine("/etc/crontab", nullptr, "new", VLIBC_LINE_AFTER), 1);
  EXPECT_EQ(root_.Read("/etc/crontab"), "a 1\nc 1\nnew\n");
  root_.Write("/etc/crontab", "a 1\nc 1");
  EXPECT_EQ(VLIBCFileAddLine("/etc/crontab", "c ", "new", VLIBC_LINE_AFTER), 1);
  EXPECT_EQ(root_.Read("/etc/crontab"), "a 1\nc 1\nnew\n");
}

TEST_F(FileLinesTest, EditsCopyLongLinesWhole) {
  const std::string long_line = std::string(300000, 'x') + "\n";
  root_.Write("/etc/long", long_line + "key=1\n" + long_line);
  // The key line sits between two 300001-byte lines, and both edits must copy those lines around
  // it intact.
  EXPECT_EQ(VLIBCFileSetLine("/etc/long", "key=", "key=2", VLIBC_LINE_AT_START), 1);
  EXPECT_EQ(VLIBCFileAddLine("/etc/long", "key=", "added", VLIBC_LINE_AFTER), 1);
  EXPECT_EQ(root_.Read("/etc/long"), long_line + "key=2\nadded\n" + long_line);
}

// An existing file that cannot be opened must never be replaced by a new one.
TEST_F(FileLinesTest, AddLineNeverTruncatesAnUnreadableFile) {
  const std::string dir = "/var/spool";
  root_.MakeDir(dir);
  // Mode 0200 makes the file writable by its owner but not readable.
  root_.Write(dir + "/jobs", "keep me\n", 0200);
  const std::string host_file = root_.Host(dir + "/jobs");
  int status = InChild([&] {
    if (geteuid() == 0) {
      // Permissions bind only an ordinary user: become one that owns the file.
      struct passwd* nobody = getpwnam("nobody");
      // Both the root and its parent are opened up so that nobody can reach the file and fail only
      // on reading it.
      const std::string base = fs::path(root_.root()).parent_path().string();
      if (nobody == nullptr || chown(host_file.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
          chmod(base.c_str(), 0755) != 0 || chmod(root_.root().c_str(), 0755) != 0 ||
          setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
        // Exit codes 10, 11 and 12 tell a setup failure, a call that did not fail, and a wrong
        // error code apart.
        return 10;
      }
    }
    if (VLIBCFileAddLine((dir + "/jobs").c_str(), nullptr, "new", 0) != -1) {
      return 11;
    }
    return VLIBCErrorCode() == VLIBC_ERR_OPEN ? 0 : 12;
  });
  EXPECT_EQ(status, 0);
  // Read permission is given back so the parent can check the content.
  chmod(host_file.c_str(), 0644);
  EXPECT_EQ(root_.Read(dir + "/jobs"), "keep me\n");
}

TEST_F(FileLinesTest, FailedRewriteLeavesFileByteForByte) {
  const std::string content = "server a\n" + std::string(20000, 'x') + "\nserver b\n";
  root_.Write("/etc/ntp.conf", content);
  // Writes beyond 4096 bytes fail: the temporary file cannot be completed.
  int status = InChild([] {
    // With SIGXFSZ ignored, going past the size limit makes the write fail instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    // The file is over 20000 bytes, so a full copy can never fit under 4096 bytes, and both edits
    // must fail with WRITE.
    struct rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return 10;
    }
    if (VLIBCFileSetLine("/etc/ntp.conf", "server b", "server c", 0) != -1 ||
        VLIBCErrorCode() != VLIBC_ERR_WRITE) {
      return 11;
    }
    if (VLIBCFileAddLine("/etc/ntp.conf", "server a", "server c", 0) != -1 ||
        VLIBCErrorCode() != VLIBC_ERR_WRITE) {
      return 12;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(root_.Read("/etc/ntp.conf"), content);
  EXPECT_TRUE(TempFiles("/etc/ntp.conf").empty());

  // A name so long that the temporary name beside it cannot exist.
  const std::string long_name = "/etc/" + std::string(NAME_MAX, 'n');
  root_.Write(long_name, content);
  EXPECT_EQ(VLIBCFileSetLine(long_name.c_str(), "server a", "server c", 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(root_.Read(long_name), content);
}

// The state after the child below has made `counter` counter edits and `entries` entry
// insertions.
std::string CrashTestState(const std::string& filler, int counter, int entries) {
  // Entries come before the counter line, which is always last. For example, counter 2 with
  // entries 1 gives the filler, "entry 1\n", then "counter=2\n".
  std::string state = filler;
  for (int i = 1; i <= entries; ++i) {
    state += "entry " + std::to_string(i) + "\n";
  }
  return state + "counter=" + std::to_string(counter) + "\n";
}

// A child rewrites a file in a loop, alternately setting its counter line and adding an
// entry line before it, and is killed at random moments: every time, the file holds
// the complete content before or after one edit.
TEST_F(FileLinesTest, RewritesSurviveKillsAtRandomMoments) {
  // At least kKills kills, and more on a loaded machine until enough of them fell
  // inside an edit and enough edits finished for the test to mean something.
  constexpr int kKills = 200;
  // With 200 kills this means more than 25 finished edits and more than 25 interrupted rewrites.
  constexpr int kEnough = kKills / 8;
  std::string filler;
  // At least 16 KiB of filler makes each rewrite copy enough data for a kill to land inside one.
  for (int i = 0; filler.size() < 16384; ++i) {
    filler += "# filler line " + std::to_string(i) + "\n";
  }
  const char* path = "/etc/state";
  root_.Write(path, CrashTestState(filler, 0, 0));
  // One edit: add the entry of the current counter, or once it is there, count on.
  auto edit = [path] {
    char line[64];
    if (VLIBCFileGetLine(path, "counter=", line, sizeof line, VLIBC_LINE_AT_START) <= 0) {
      // A missing or empty counter line makes the edit fail, and the child then exits with status
      // 3.
      return false;
    }
    // The offset 8 skips "counter=", and the offset 6 below skips "entry ".
    const int c = std::atoi(line + 8);
    int e = 0;
    if (VLIBCFileGetLine(path, "entry ", line, sizeof line, VLIBC_LINE_AT_START | VLIBC_LINE_LAST) >
        0) {
      e = std::atoi(line + 6);
    }
    const std::string entry = "entry " + std::to_string(c);
    const std::string next = "counter=" + std::to_string(c + 1);
    // Both edits anchor on "counter=" at the line start. The new entry is inserted above the
    // counter line, which keeps it last.
    return (e < c ? VLIBCFileAddLine(path, "counter=", entry.c_str(), VLIBC_LINE_AT_START)
                  : VLIBCFileSetLine(path, "counter=", next.c_str(), VLIBC_LINE_AT_START)) == 1;
  };
  // A child that makes `steps` edits; returns once it has begun.
  auto start_child = [&edit](int steps) {
    int started[2];
    if (pipe(started) != 0) {
      return pid_t{-1};
    }
    pid_t pid = fork();
    if (pid == 0) {
      // The child signals through the pipe before its first edit, so the parent's delay is
      // measured from a child that is already running.
      if (write(started[1], "s", 1) != 1) {
        _exit(2);
      }
      for (int step = 0; step < steps; ++step) {
        if (!edit()) {
          _exit(3);
        }
      }
      _exit(0);
    }
    char byte;
    // A failed read counts as a failed start, and the caller then asserts on the pid.
    if (pid > 0 && read(started[0], &byte, 1) != 1) {
      pid = -1;
    }
    close(started[0]);
    close(started[1]);
    return pid;
  };
  // Kills fall anywhere within about two edits of the child's start, as long as an
  // edit takes a child here.
  constexpr int kCalibrationEdits = 4;
  const auto start = std::chrono::steady_clock::now();
  const pid_t calibration = start_child(kCalibrationEdits);
  ASSERT_GT(calibration, 0);
  int calibration_status = 0;
  waitpid(calibration, &calibration_status, 0);
  ASSERT_TRUE(WIFEXITED(calibration_status) && WEXITSTATUS(calibration_status) == 0);
  // The average time of one edit, measured across four edits that include the fork, sets the range
  // of kill delays.
  const long long edit_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count() /
                            kCalibrationEdits;
  const unsigned seed = std::random_device()();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> delay(0, 2 * edit_us);
  int kills = 0;
  int interrupted_rewrites = 0;
  int counter = 0;
  int entries = 0;
  auto enough = [&] { return counter + entries > kEnough && interrupted_rewrites > kEnough; };
  // Every run has at least kKills rounds. More rounds, up to ten times that, are added only while
  // the counts are not yet enough.
  for (int round = 0; round < kKills || (round < 10 * kKills && !enough()); ++round) {
    const std::vector<std::string> temp_before = TempFiles(path);
    const pid_t pid = start_child(1000000);
    ASSERT_GT(pid, 0);
    usleep(static_cast<useconds_t>(delay(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Being killed, or finishing all edits, is fine. Any other exit means an edit failed.
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
        << "the editing child failed with status " << WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      ++kills;
    }
    // A kill during a rewrite leaves its temporary file, until the next child's first
    // rewrite removes it.
    const std::vector<std::string> temp_after = TempFiles(path);
    // Temporary names that were not there before the round are what this child's kill left behind.
    interrupted_rewrites += static_cast<int>(std::count_if(
        temp_after.begin(), temp_after.end(), [&temp_before](const std::string& name) {
          return std::find(temp_before.begin(), temp_before.end(), name) == temp_before.end();
        }));
    // Only one rewrite can be cut short per round, so a round adds at most one leftover.
    ASSERT_LE(temp_after.size(), temp_before.size() + 1) << "round " << round;

    const std::string content = root_.Read(path);
    const size_t at = content.rfind("counter=");
    ASSERT_NE(at, std::string::npos) << "seed " << seed;
    counter = std::atoi(content.c_str() + at + 8);
    // The counter is read from the last counter line. The content must then equal the state with
    // entries equal to counter or one fewer, so any mixture of old and new bytes fails.
    entries = content == CrashTestState(filler, counter, counter) ? counter : counter - 1;
    ASSERT_EQ(content, CrashTestState(filler, counter, entries))
        << "round " << round << ", seed " << seed << ": the file holds a mixed state";
  }
  EXPECT_GT(counter + entries, kEnough);
  EXPECT_GT(interrupted_rewrites, kEnough);
  std::printf("[ crash    ] %d kills, %d during a rewrite (temporary file left), %d edits\n", kills,
              interrupted_rewrites, counter + entries);
}

TEST_F(FileLinesTest, ReadLinesAppendsPiecesOfAtMost1023Bytes) {
  const std::string long_line = std::string(1500, 'x') + "\n";
  root_.Write("/etc/hosts", "one\n" + long_line + "last");
  VEMO_SZ_LIST* list = VLIBCSzListAlloc(512);
  ASSERT_NE(list, nullptr);
  // The item pushed first shows that the read appends after what the list already holds.
  ASSERT_EQ(VLIBCSzListPush(&list, "before"), 0);
  ASSERT_EQ(VLIBCFileReadLines("/etc/hosts", &list), 0);
  // The five items are "before", "one\n", 1023 x's, the other 477 x's with the newline, and "last"
  // without one.
  ASSERT_EQ(list->nItem, 5);
  EXPECT_STREQ(VLIBCSzListGet(list, 0), "before");
  EXPECT_STREQ(VLIBCSzListGet(list, 1), "one\n");
  EXPECT_EQ(std::string(VLIBCSzListGet(list, 2)) + VLIBCSzListGet(list, 3), long_line);
  EXPECT_EQ(std::strlen(VLIBCSzListGet(list, 2)), 1023u);
  EXPECT_STREQ(VLIBCSzListGet(list, 4), "last");

  EXPECT_EQ(VLIBCFileReadLines("/etc/missing", &list), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCFileReadLines("/etc", &list), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  // Failed reads leave the list as it was.
  EXPECT_EQ(list->nItem, 5);
  VEMO_SZ_LIST* none = nullptr;
  for (VEMO_SZ_LIST** bad : {static_cast<VEMO_SZ_LIST**>(nullptr), &none}) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileReadLines("/etc/hosts", bad), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  EXPECT_EQ(VLIBCFileReadLines(nullptr, &list), -1);
  VLIBCSzListFree(list);
}

// Lines of every length around the 1023-byte piece, NULs and a last line with or without
// its break: the list holds exactly what fgets with a 1024-byte buffer gives.
TEST_F(FileLinesTest, ReadLinesGivesThePiecesFgetsGives) {
  // A fixed seed gives the same thirty files on every run.
  std::mt19937 random(7);
  for (int file = 0; file < 30; ++file) {
    std::string text;
    const int count = static_cast<int>(random() % 20);
    for (int i = 0; i < count; ++i) {
      // A quarter of the lines are 1020 to 1027 bytes long, on both sides of the 1023-byte piece
      // limit. The rest are random lengths up to 2999.
      const size_t length = random() % 4 == 0 ? 1020 + random() % 8 : random() % 3000;
      for (size_t j = 0; j < length; ++j) {
        text += random() % 100 == 0 ? '\0' : static_cast<char>('a' + random() % 26);
      }
      if (i + 1 < count || random() % 2 == 0) {
        text += '\n';
      }
    }
    root_.Write("/etc/lines", text);
    std::vector<std::string> expected;
    std::FILE* in = std::fopen(root_.Host("/etc/lines").c_str(), "r");
    ASSERT_NE(in, nullptr);
    char piece[1024];
    while (std::fgets(piece, sizeof piece, in) != nullptr) {
      // Building strings from the raw buffers cuts each piece at its first NUL. The list's items
      // are read the same way, so both sides cut alike.
      expected.emplace_back(piece);
    }
    std::fclose(in);

    VEMO_SZ_LIST* list = VLIBCSzListAlloc(512);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(VLIBCFileReadLines("/etc/lines", &list), 0);
    std::vector<std::string> got;
    for (int i = 0; i < list->nItem; ++i) {
      got.emplace_back(VLIBCSzListGet(list, i));
    }
    VLIBCSzListFree(list);
    EXPECT_EQ(got, expected) << "file " << file;
  }
}

}  // namespace
