#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace vemo::platform;

// A scratch folder of the test's own, removed with everything in it.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : dir_(MakeTempDirectory("/tmp/vemo-files.XXXXXX")) {}
  ~FilesTest() override { RemoveTree(dir_); }

  void Write(const std::string& path, mode_t mode) {
    std::ofstream(path) << "x";
    chmod(path.c_str(), mode);
  }

  const std::string dir_;
};

TEST_F(FilesTest, FoldersAreMadeInspectedAndRemovedWhole) {
  ASSERT_FALSE(dir_.empty());
  EXPECT_TRUE(IsEmptyDirectory(dir_));
  const std::string deep = dir_ + "/a/b/c";
  EXPECT_EQ(MakeDirectories(deep), 0);
  EXPECT_EQ(MakeDirectories(deep), 0);  // already there
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_TRUE(IsEmptyDirectory(deep));
  EXPECT_FALSE(IsEmptyDirectory(dir_));
  Write(deep + "/file", 0644);
  EXPECT_FALSE(IsEmptyDirectory(deep));
  EXPECT_FALSE(IsDirectory(deep + "/file"));
  EXPECT_FALSE(IsEmptyDirectory(deep + "/file"));

  // A folder cannot be made where a file stands.
  errno = 0;
  EXPECT_EQ(MakeDirectories(deep + "/file/below"), -1);
  EXPECT_NE(errno, 0);

  // A link beneath the tree is removed, not followed.
  const std::string outside = MakeTempDirectory("/tmp/vemo-files-outside.XXXXXX");
  ASSERT_FALSE(outside.empty());
  Write(outside + "/kept", 0644);
  ASSERT_EQ(symlink(outside.c_str(), (dir_ + "/a/link").c_str()), 0);
  EXPECT_EQ(RemoveTree(dir_ + "/a"), 0);
  EXPECT_FALSE(IsDirectory(dir_ + "/a"));
  struct stat st;
  EXPECT_EQ(StatFile(outside + "/kept", &st), 0);
  EXPECT_EQ(RemoveTree(dir_ + "/a"), 0);  // nothing there
  EXPECT_EQ(RemoveTree(outside), 0);

  errno = 0;
  EXPECT_EQ(StatFile(dir_ + "/a", &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, ExecutableFilesAndTemporaryNames) {
  Write(dir_ + "/script", 0755);
  Write(dir_ + "/text", 0644);
  EXPECT_TRUE(IsExecutableFile(dir_ + "/script"));
  EXPECT_FALSE(IsExecutableFile(dir_ + "/text"));
  EXPECT_FALSE(IsExecutableFile(dir_));  // a folder is searchable, not a program
  EXPECT_FALSE(IsExecutableFile(dir_ + "/missing"));

  const std::string first = MakeTempFile(dir_ + "/t.XXXXXX");
  const std::string second = MakeTempFile(dir_ + "/t.XXXXXX");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  struct stat st;
  ASSERT_EQ(StatFile(first, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(IsEmptyDirectory(MakeTempDirectory(dir_ + "/d.XXXXXX")));
  EXPECT_EQ(MakeTempFile(dir_ + "/missing/t.XXXXXX"), "");
  EXPECT_EQ(MakeTempDirectory(dir_ + "/missing/d.XXXXXX"), "");
}

}  // namespace
