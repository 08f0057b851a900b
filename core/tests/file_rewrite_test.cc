// The atomic rewrite of a configuration file that is a symbolic link: the link stays,
// its target (followed beneath the root) takes the new content, and nothing is left
// beside either.
#include "core/file_rewrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/file_replace.h"
#include "core/key_value.h"
#include "platform/env.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

std::string LinkTarget(const std::string& host_path) {
  struct stat st;
  if (lstat(host_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    return "(not a link)";
  }
  return std::filesystem::read_symlink(host_path).string();
}

size_t Entries(const std::string& host_dir) {
  size_t count = 0;
  for (auto it = std::filesystem::directory_iterator(host_dir);
       it != std::filesystem::directory_iterator(); ++it) {
    ++count;
  }
  return count;
}

TEST(FileRewriteTest, ALinkStaysAndItsTargetTakesTheNewContent) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write("/etc/real/x.conf", "old=1\n", 0640);
  ASSERT_EQ(symlink("/etc/real/x.conf", root.Host("/etc/x.conf").c_str()), 0);

  ASSERT_EQ(VLIBCFileReplaceContent("/etc/x.conf", "new=2\n", 6), 0);
  EXPECT_EQ(LinkTarget(root.Host("/etc/x.conf")), "/etc/real/x.conf");
  EXPECT_EQ(root.Read("/etc/real/x.conf"), "new=2\n");
  struct stat st;
  ASSERT_EQ(stat(root.Host("/etc/real/x.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(VLIBCFileSetKeyValue("/etc/x.conf", "other", "3", "%s=%s\n"), 1);
  EXPECT_EQ(LinkTarget(root.Host("/etc/x.conf")), "/etc/real/x.conf");
  EXPECT_EQ(root.Read("/etc/real/x.conf"), "new=2\nother=3\n");
  EXPECT_EQ(Entries(root.Host("/etc")), 2u);
  EXPECT_EQ(Entries(root.Host("/etc/real")), 1u);
}

TEST(FileRewriteTest, ALinkToAHostPathIsTakenBeneathTheRoot) {
  TempRoot host;
  host.Write("/x.conf", "host=1\n");
  const std::string host_file = host.Host("/x.conf");
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write(host_file, "root=1\n");
  root.MakeDir("/etc");
  ASSERT_EQ(symlink(host_file.c_str(), root.Host("/etc/y.conf").c_str()), 0);

  ASSERT_EQ(VLIBCFileReplaceContent("/etc/y.conf", "new=2\n", 6), 0);
  EXPECT_EQ(LinkTarget(root.Host("/etc/y.conf")), host_file);
  EXPECT_EQ(root.Read(host_file), "new=2\n");
  EXPECT_EQ(host.Read("/x.conf"), "host=1\n");
}

// On the appliance itself (no root), the rule is the same.
TEST(FileRewriteTest, OnTheApplianceALinkStaysToo) {
  TempRoot host;
  host.Write("/real/z.conf", "old=1\n", 0640);
  const std::string link = host.Host("/z.conf");
  ASSERT_EQ(symlink(host.Host("/real/z.conf").c_str(), link.c_str()), 0);
  const std::unique_ptr<vemo::platform::Env> appliance = vemo::platform::NewApplianceEnv("");
  vemo::platform::Env* previous = vemo::platform::Env::Install(appliance.get());
  const int replaced = VLIBCFileReplaceContent(link.c_str(), "new=2\n", 6);
  vemo::platform::Env::Install(previous);
  ASSERT_EQ(replaced, 0);
  EXPECT_EQ(LinkTarget(link), host.Host("/real/z.conf"));
  EXPECT_EQ(host.Read("/real/z.conf"), "new=2\n");
  EXPECT_EQ(Entries(host.Host("/real")), 1u);
}

}  // namespace
