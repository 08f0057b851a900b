/*
 * Checks the temporary-file helpers against a simulated appliance root. VLIBCFileTempfileOpen
 * fills a template's trailing XXXXXX in place and opens the file beneath the root.
 * VLIBCFileTmpName builds names from a prefix, the process id and a per-process counter. The open
 * tests build a TempRoot and a ScopedSimulation first, so paths such as /tmp map into that root;
 * the name tests use neither. Each failure is checked through VLIBCErrorCode.
 */
#include "core/file_temp.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

TEST(FileTempfileOpenTest, CreatesFileBeneathRootAndNamesItInTemplate) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.MakeDir("/tmp");
  char name[] = "/tmp/update.XXXXXX";
  FILE* file = VLIBCFileTempfileOpen(name);
  ASSERT_NE(file, nullptr);
  // The first 12 bytes, "/tmp/update.", stay as written; only the six X's are replaced.
  EXPECT_EQ(std::string(name, 12), "/tmp/update.");
  EXPECT_STRNE(name + 12, "XXXXXX");
  EXPECT_EQ(std::fputs("written", file), 1);
  EXPECT_EQ(std::fclose(file), 0);
  EXPECT_EQ(root.Read(name), "written");
  // Through a folder that is a link to an absolute path, the file is made beneath the
  // root and the template keeps its own folders.
  ASSERT_EQ(symlink("/tmp", root.Host("/scratch").c_str()), 0);
  char linked[] = "/scratch/../scratch/job.XXXXXX";
  file = VLIBCFileTempfileOpen(linked);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fclose(file), 0);
  EXPECT_EQ(std::string(linked, 24), "/scratch/../scratch/job.");
  // Offset 20 skips "/scratch/../scratch/", leaving "job." and the six filled bytes, which must
  // exist under /tmp, the link's target inside the root.
  EXPECT_TRUE(root.Exists("/tmp/" + std::string(linked + 20)));
}

TEST(FileTempfileOpenTest, RejectsNullAndBadTemplates) {
  TempRoot root;
  ScopedSimulation simulation(root);
  EXPECT_EQ(VLIBCFileTempfileOpen(nullptr), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  char no_pattern[] = "/tmp/update";
  EXPECT_EQ(VLIBCFileTempfileOpen(no_pattern), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  char missing_dir[] = "/nodir/update.XXXXXX";
  EXPECT_EQ(VLIBCFileTempfileOpen(missing_dir), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  // A failed open leaves the caller's template unchanged.
  EXPECT_STREQ(missing_dir, "/nodir/update.XXXXXX");
}

TEST(FileTmpNameTest, NamesCountUpPerProcess) {
  char first[64];
  char second[64];
  ASSERT_EQ(VLIBCFileTmpName("/tmp/job.", first, sizeof first), 0);
  ASSERT_EQ(VLIBCFileTmpName("/tmp/job.", second, sizeof second), 0);
  const std::string pid = std::to_string(getpid());
  const std::string prefix = "/tmp/job." + pid + "-";
  ASSERT_EQ(std::string(first).rfind(prefix, 0), 0u) << first;
  ASSERT_EQ(std::string(second).rfind(prefix, 0), 0u) << second;
  // Names take the form prefix, pid, '-', counter, and the counter grows by one per call.
  EXPECT_EQ(std::stoi(second + prefix.size()), std::stoi(first + prefix.size()) + 1);
}

TEST(FileTmpNameTest, RejectsNullNegativeAndTooSmall) {
  char buffer[64];
  // Three extra bytes cover '-', a one-digit counter and the terminating NUL: with pid 4821,
  // "p4821-0" is 7 characters, so needed is 8.
  const int needed = static_cast<int>(std::strlen("p") + std::to_string(getpid()).size() + 3);
  // The counter is a single digit for the first ten names of the process.
  EXPECT_EQ(VLIBCFileTmpName("p", buffer, needed), 0);
  EXPECT_EQ(static_cast<int>(std::strlen(buffer)) + 1, needed);
  const struct {
    const char* prefix;
    char* buffer;
    int size;
  } bad[] = {{nullptr, buffer, 64},
             {"p", nullptr, 64},
             {"p", buffer, -1},
             {"p", buffer, 0},
             {"p", buffer, needed - 1}};
  for (const auto& b : bad) {
    // Cleared first, so the code checked comes from this call alone.
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCFileTmpName(b.prefix, b.buffer, b.size), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
}

}  // namespace
