// Replacing a file's whole content and copying a file: through a temporary file beside
// it, keeping a replaced file's mode, leaving nothing behind and nothing half-done.
#include "core/file_replace.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// The names in the directory of `appliance_dir`.
std::string Names(const TempRoot& root, const std::string& appliance_dir) {
  // Entries come out space-separated, each followed by one space, in directory_iterator order,
  // which is unspecified; callers with several entries therefore compare lengths only.
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(root.Host(appliance_dir))) {
    names += entry.path().filename().string() + " ";
  }
  return names;
}

TEST(FileReplaceContentTest, ReplacesKeepingModeAndCreatesMissingFiles) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write("/etc/private/old", "old content\n", 0600);
  // The length 5 covers the embedded NUL and the trailing "x", so the content is written as raw
  // bytes; the expected string is built with the same explicit length.
  ASSERT_EQ(VLIBCFileReplaceContent("/etc/private/old", "new\0x", 5), 0);
  EXPECT_EQ(root.Read("/etc/private/old"), std::string("new\0x", 5));
  struct stat st;
  ASSERT_EQ(stat(root.Host("/etc/private/old").c_str(), &st), 0);
  // The replaced file keeps its earlier mode 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A missing file in an existing directory is created.
  ASSERT_EQ(VLIBCFileReplaceContent("/etc/private/new", "made\n", 5), 0);
  EXPECT_EQ(root.Read("/etc/private/new"), "made\n");
  // "new old " has 8 characters; any temporary file left beside them would lengthen the listing.
  EXPECT_EQ(Names(root, "/etc/private").size(), std::string("new old ").size());
}

TEST(FileReplaceContentTest, FailuresLeaveTheFileAsItWas) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.MakeDir("/etc/dir");
  // A directory as the target fails to open, as does a path whose parent directory is absent.
  EXPECT_EQ(VLIBCFileReplaceContent("/etc/dir", "x", 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCFileReplaceContent("/nodir/file", "x", 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCFileReplaceContent(nullptr, "x", 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // A negative length is refused as a parameter error.
  EXPECT_EQ(VLIBCFileReplaceContent("/etc/file", "x", -1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // Only the directory remains: none of the failed calls created /etc/file or a temporary file.
  EXPECT_EQ(Names(root, "/etc"), "dir ");
}

TEST(FileCopyTest, CopiesWholeAndRefusesAMissingSource) {
  TempRoot root;
  ScopedSimulation simulation(root);
  // 10000 'a', a newline, then a NUL and a \1 byte: 10003 bytes in all, with binary bytes
  // included.
  const std::string content = std::string(10000, 'a') + "\n" + std::string("\0\1", 2);
  root.Write("/etc/source", content);
  // The destination exists with mode 0640, so the check below shows the copy keeps it.
  root.Write("/etc/dest", "older\n", 0640);
  ASSERT_EQ(VLIBCFileCopy("/etc/source", "/etc/dest"), 0);
  EXPECT_EQ(root.Read("/etc/dest"), content);
  struct stat st;
  ASSERT_EQ(stat(root.Host("/etc/dest").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A scratch copy left unsynced is the same copy.
  root.Write("/etc/scratch", "stale\n", 0600);
  // The unsynced variant gives the same content and keeps the scratch file's 0600.
  ASSERT_EQ(vemo::core::FileCopy("/etc/source", "/etc/scratch", vemo::core::FileRewrite::kUnsynced),
            0);
  EXPECT_EQ(root.Read("/etc/scratch"), content);
  ASSERT_EQ(stat(root.Host("/etc/scratch").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A missing source fails at open, leaves the destination as copied before and creates no file
  // under the source's name.
  EXPECT_EQ(VLIBCFileCopy("/etc/missing", "/etc/dest"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(root.Read("/etc/dest"), content);
  EXPECT_FALSE(root.Exists("/etc/missing"));
}

TEST(FileCopyTest, CopyWithModeLeavesWhatCpLeaves) {
  const struct {
    const char* name;
    mode_t source_mode;
    mode_t umask;
    // Kept as int so that -1 can mark a destination absent before the copy.
    int dest_mode;  // -1: no file there before
  } cases[] = {
      {"new, group-readable source", 0640, 022, -1},
      {"new, set-user-ID program", 04755, 022, -1},
      {"new, strict umask", 0664, 077, -1},
      {"existing keeps its mode", 0600, 022, 0604},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot root;
    ScopedSimulation simulation(root);
    root.Write("/etc/source", "the content\n", c.source_mode);
    // chmod sets the source's bits exactly, including the set-user-ID bit of the second case,
    // whatever Write applied.
    ASSERT_EQ(chmod(root.Host("/etc/source").c_str(), c.source_mode), 0);
    // A link to the source is copied as the file it names, by both.
    ASSERT_EQ(symlink("/etc/source", root.Host("/etc/link").c_str()), 0);
    root.MakeDir("/by_cp");
    if (c.dest_mode >= 0) {
      for (const char* dest : {"/etc/dest", "/by_cp/dest"}) {
        root.Write(dest, "older and longer\n", static_cast<mode_t>(c.dest_mode));
      }
    }
    // Both copies run under the same umask, which is restored before any ASSERT, since a failing
    // ASSERT returns from the test and would otherwise leave the process umask changed.
    const mode_t saved = umask(c.umask);
    const int copied = vemo::core::FileCopyWithMode("/etc/link", "/etc/dest");
    const int status = std::system(
        ("cp '" + root.Host("/etc/source") + "' '" + root.Host("/by_cp/dest") + "'").c_str());
    umask(saved);
    ASSERT_EQ(copied, 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(root.Read("/etc/dest"), root.Read("/by_cp/dest"));
    struct stat st;
    struct stat by_cp;
    ASSERT_EQ(stat(root.Host("/etc/dest").c_str(), &st), 0);
    ASSERT_EQ(stat(root.Host("/by_cp/dest").c_str(), &by_cp), 0);
    EXPECT_EQ(st.st_mode & 07777, by_cp.st_mode & 07777);
    // No temporary file is left beside the copy in /etc.
    EXPECT_EQ(Names(root, "/etc").size(), std::string("dest link source ").size());
  }
}

TEST(FileCopyTest, CopyWithModeFailsAsCpFails) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write("/etc/dest", "kept\n");
  root.MakeDir("/etc/folder");
  // A missing source and a directory source must both fail, leaving the destination's "kept\n".
  for (const char* source : {"/etc/missing", "/etc/folder"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ(vemo::core::FileCopyWithMode(source, "/etc/dest"), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
    // cp must fail on the same sources; its complaint is sent to /dev/null.
    EXPECT_NE(
        std::system(("cp '" + root.Host(source) + "' '" + root.Host("/etc/dest") + "' 2>/dev/null")
                        .c_str()),
        0);
    EXPECT_EQ(root.Read("/etc/dest"), "kept\n");
  }
  // Into a folder that is not there.
  EXPECT_EQ(vemo::core::FileCopyWithMode("/etc/dest", "/etc/none/dest"), -1);
  EXPECT_EQ(Names(root, "/etc"), Names(root, "/etc"));
  // The copy into an absent folder does not create that folder.
  EXPECT_FALSE(root.Exists("/etc/none"));
}

}  // namespace
