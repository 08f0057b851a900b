/*
 * Tests directory checks and listings against a temporary root. Each test builds folders, files
 * and links beneath that root, calls the library with paths as seen from the root, and then checks
 * both the answer and the process-wide error code. Listed turns one enumeration into a sorted
 * vector, so whole listings can be compared in a single expectation.
 */
#include "core/file_dir.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class FileDirTest : public ::testing::Test {
 protected:
  TempRoot root_;
  // Members are built in declaration order, so root_ exists before the simulation that is given it
  // and outlives it when the fixture is torn down.
  ScopedSimulation simulation_{root_};
};

TEST_F(FileDirTest, CheckDirAcceptsOnlyExistingDirectoriesBeneathRoot) {
  root_.MakeDir("/volume1/share");
  root_.Write("/volume1/file", "x");
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/share"), 1);
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/share/"), 1);
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/file"), 0);
  EXPECT_EQ(VLIBCFileCheckDir("/volume1/missing"), 0);
  // The code is only zero here if nothing earlier in this fixture's process set it, since the
  // state is process-wide.
  EXPECT_EQ(VLIBCErrorCode(), 0);  // a plain "no" is not an error
}

TEST_F(FileDirTest, CheckDirRejectsNullRelativeAndRoot) {
  for (const char* path : {static_cast<const char*>(nullptr), "volume1", "/"}) {
    // The code is cleared before each call, so every rejection proves that it sets the code
    // itself.
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileCheckDir(path), 0);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
  // Each of the three rejections writes one syslog line that begins like this, so the count checks
  // one line per rejected call.
  const std::string line = "err\tfile_check_dir:N Parameters error. [0x0D00 file_check_dir:";
  const std::string log = root_.Syslog();
  size_t lines = 0;
  // Searching again from one past the last hit means no match is counted twice.
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u) << log;
}

// The names listed from `dir` with `pattern` and `flags`, sorted; "error" on failure.
std::vector<std::string> Listed(const char* dir, const char* pattern, int flags) {
  VEMO_SZ_LIST* list = VLIBCSzListAlloc(512);
  std::vector<std::string> names;
  // The return value is the number of names listed, and it must agree with the list's own count.
  int count = VLIBCFileEnumDir(dir, &list, pattern, flags);
  if (count < 0) {
    names.push_back("error");
  } else {
    EXPECT_EQ(count, list->nItem);
    for (int i = 0; i < list->nItem; ++i) {
      names.push_back(VLIBCSzListGet(list, i));
    }
  }
  VLIBCSzListFree(list);
  // Sorting makes the comparison independent of the order in which the directory hands out names.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileDirTest, EnumDirListsByKindAndPattern) {
  root_.MakeDir("/usr/vemo/etc/services.d/sub.d");
  root_.Write("/usr/vemo/etc/services.d/ftp.sc", "");
  root_.Write("/usr/vemo/etc/services.d/smb.sc", "");
  root_.Write("/usr/vemo/etc/services.d/readme", "");
  ASSERT_EQ(symlink("ftp.sc", root_.Host("/usr/vemo/etc/services.d/link.sc").c_str()), 0);
  ASSERT_EQ(symlink("gone", root_.Host("/usr/vemo/etc/services.d/dangling.sc").c_str()), 0);
  const char* dir = "/usr/vemo/etc/services.d";
  using Names = std::vector<std::string>;
  // With no flags and no pattern, the listing omits "." and ".." and the dangling link. The link
  // to ftp.sc is listed and counted among the files, so a link is judged by what it points to.
  EXPECT_EQ(Listed(dir, nullptr, 0), (Names{"ftp.sc", "link.sc", "readme", "smb.sc", "sub.d"}));
  EXPECT_EQ(Listed(dir, nullptr, VLIBC_LIST_DIRS), (Names{"sub.d"}));
  EXPECT_EQ(Listed(dir, nullptr, VLIBC_LIST_FILES),
            (Names{"ftp.sc", "link.sc", "readme", "smb.sc"}));
  // The pattern takes the line-match flags: names ending in ".sc" are kept, and the dangling link
  // still stays out.
  EXPECT_EQ(Listed(dir, ".sc", VLIBC_LINE_AT_END), (Names{"ftp.sc", "link.sc", "smb.sc"}));
  // Caseless "S" at the start keeps only "smb.sc". "sub.d" also starts with s but is dropped,
  // because only files are asked for.
  EXPECT_EQ(Listed(dir, "S", VLIBC_LIST_FILES | VLIBC_LINE_CASELESS | VLIBC_LINE_AT_START),
            (Names{"smb.sc"}));
  EXPECT_EQ(Listed(dir, ".", VLIBC_LIST_DIRS), (Names{"sub.d"}));
}

TEST_F(FileDirTest, EnumDirRejectsBadArgumentsAndMissingDirectories) {
  EXPECT_EQ(Listed("/missing", nullptr, 0), std::vector<std::string>{"error"});
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  root_.MakeDir("/d");
  // Flags of -1 are refused as a bad parameter rather than treated as a set of bits.
  EXPECT_EQ(Listed("/d", nullptr, -1), std::vector<std::string>{"error"});
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  VEMO_SZ_LIST* none = nullptr;
  // A null list is refused whether the pointer to it is null or the list it points to is null.
  EXPECT_EQ(VLIBCFileEnumDir("/d", &none, nullptr, 0), -1);
  EXPECT_EQ(VLIBCFileEnumDir("/d", nullptr, nullptr, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

}  // namespace
