#include "core/file_dir.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class FileDirTest : public ::testing::Test {
 protected:
  TempRoot root_;
  ScopedSimulation simulation_{root_};
};

TEST_F(FileDirTest, CheckDirAcceptsOnlyExistingDirectoriesBeneathRoot) {
  root_.MakeDir("/volume1/share");
  root_.Write("/volume1/file", "x");
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/share"), 1);
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/share/"), 1);
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/file"), 0);
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/missing"), 0);
  EXPECT_EQ(VLIBCErrorCode(), 0);  // a plain "no" is not an error
}

TEST_F(FileDirTest, CheckDirRejectsNullRelativeAndRoot) {
  for (const char* path : {static_cast<const char*>(nullptr), "volume1", "/"}) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileCheckDir(path), 0);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  const std::string line = "err\tfile_check_dir:N Parameters error. [0x0D00 file_check_dir:";
  const std::string log = root_.Syslog();
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u) << log;
}

}  // namespace
