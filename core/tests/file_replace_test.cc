// Replacing a file's whole content and copying a file: through a temporary file beside
// it, keeping a replaced file's mode, leaving nothing behind and nothing half-done.
#include "core/file_replace.h"

#include <sys/stat.h>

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
  ASSERT_EQ(VLIBCFileReplaceContent("/etc/private/old", "new\0x", 5), 0);
  EXPECT_EQ(root.Read("/etc/private/old"), std::string("new\0x", 5));
  struct stat st;
  ASSERT_EQ(stat(root.Host("/etc/private/old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(VLIBCFileReplaceContent("/etc/private/new", "made\n", 5), 0);
  EXPECT_EQ(root.Read("/etc/private/new"), "made\n");
  EXPECT_EQ(Names(root, "/etc/private").size(), std::string("new old ").size());
}

TEST(FileReplaceContentTest, FailuresLeaveTheFileAsItWas) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.MakeDir("/etc/dir");
  EXPECT_EQ(VLIBCFileReplaceContent("/etc/dir", "x", 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCFileReplaceContent("/nodir/file", "x", 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCFileReplaceContent(nullptr, "x", 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCFileReplaceContent("/etc/file", "x", -1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(Names(root, "/etc"), "dir ");
}

TEST(FileCopyTest, CopiesWholeAndRefusesAMissingSource) {
  TempRoot root;
  ScopedSimulation simulation(root);
  const std::string content = std::string(10000, 'a') + "\n" + std::string("\0\1", 2);
  root.Write("/etc/source", content);
  root.Write("/etc/dest", "older\n", 0640);
  ASSERT_EQ(VLIBCFileCopy("/etc/source", "/etc/dest"), 0);
  EXPECT_EQ(root.Read("/etc/dest"), content);
  struct stat st;
  ASSERT_EQ(stat(root.Host("/etc/dest").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A scratch copy left unsynced is the same copy.
  root.Write("/etc/scratch", "stale\n", 0600);
  ASSERT_EQ(vemo::core::FileCopy("/etc/source", "/etc/scratch", vemo::core::FileRewrite::kUnsynced),
            0);
  EXPECT_EQ(root.Read("/etc/scratch"), content);
  ASSERT_EQ(stat(root.Host("/etc/scratch").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  EXPECT_EQ(VLIBCFileCopy("/etc/missing", "/etc/dest"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(root.Read("/etc/dest"), content);
  EXPECT_FALSE(root.Exists("/etc/missing"));
}

}  // namespace
