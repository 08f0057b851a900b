// The atomic rewrite of a configuration file that is a symbolic link: the link stays,
// its target (followed beneath the root) takes the new content, and nothing is left
// beside either. The temporary files that killed rewrites left beside a file go at its
// next rewrite; those of rewrites still at work stay.
#include "core/file_rewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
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

// A power loss at any point of a rewrite leaves the old or the new content whole, with
// its mode, and nothing beside the file; once the rewrite returned, the new content. A
// file that did not exist is missing or whole.
TEST(FileRewriteTest, APowerCutAtEveryPointLeavesTheOldOrTheNewFileWhole) {
  const std::string kOld = "old=1\n";
  const std::string kNew = "new=" + std::string(5000, 'x') + "\n";
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "rewrite" : "new file");
    bool ended = false;
    for (int cut = 1; !ended && cut < 100; ++cut) {
      SCOPED_TRACE(cut);
      TempRoot root;
      root.MakeDir("/etc");
      if (existed) {
        root.Write("/etc/x.conf", kOld, 0640);
      }
      root.Write("/.sim.conf", "fault.fs.cut=" + std::to_string(cut) + "\n");
      const pid_t pid = fork();
      if (pid == 0) {
        ScopedSimulation simulation(root);
        struct stat st = {};
        st.st_mode = S_IFREG | 0640;
        st.st_uid = getuid();
        st.st_gid = getgid();
        vemo::core::FileRewrite rewrite;
        const bool done = rewrite.Begin(vemo::platform::Path::Appliance("/etc/x.conf")) &&
                          std::fputs(kNew.c_str(), rewrite.out()) >= 0 &&
                          (existed ? rewrite.Commit(st) : rewrite.CommitNew(st));
        _exit(done ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ended = WIFEXITED(status);
      EXPECT_TRUE(ended ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == SIGKILL);
      root.PowerCut();
      const bool present = root.Exists("/etc/x.conf");
      const std::string content = root.Read("/etc/x.conf");
      if (ended) {
        EXPECT_EQ(content, kNew);
      } else if (existed) {
        EXPECT_TRUE(content == kOld || content == kNew) << content.size();
      } else {
        EXPECT_TRUE(!present || content == kNew) << content.size();
      }
      EXPECT_EQ(Entries(root.Host("/etc")), present ? 1u : 0u);
      struct stat st;
      EXPECT_TRUE(!present || (stat(root.Host("/etc/x.conf").c_str(), &st) == 0 &&
                               (st.st_mode & 07777) == 0640));
    }
    EXPECT_TRUE(ended);
  }
}

std::set<std::string> Names(const std::string& host_dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host_dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(FileRewriteTest, TemporaryFilesOfKilledRewritesGoAtTheNextRewrite) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write("/etc/x.conf", "old=1\n");
  // Left by rewrites of x.conf that were killed before their rename.
  root.Write("/etc/x.conf.Ab3dE9", "half");
  root.Write("/etc/x.conf.000000", "");
  // Not temporary files of x.conf: other lengths, other characters, other files.
  const std::set<std::string> others = {"x.conf.Ab3dE", "x.conf.Ab3dE9Z", "x.conf.Ab-dE9",
                                        "y.conf.Ab3dE9", "x.confAAb3dE9"};
  for (const std::string& name : others) {
    root.Write("/etc/" + name, "keep");
  }
  // A rewrite at work in another process holds its temporary file locked.
  root.Write("/etc/x.conf.Live01", "live");
  const int live = open(root.Host("/etc/x.conf.Live01").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(holder, 0);
  close(live);

  ASSERT_EQ(VLIBCFileReplaceContent("/etc/x.conf", "new=2\n", 6), 0);
  EXPECT_EQ(root.Read("/etc/x.conf"), "new=2\n");
  std::set<std::string> expected = others;
  expected.insert({"x.conf", "x.conf.Live01"});
  EXPECT_EQ(Names(root.Host("/etc")), expected);

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // Once its process is gone, the next rewrite removes it too.
  ASSERT_EQ(VLIBCFileReplaceContent("/etc/x.conf", "new=3\n", 6), 0);
  expected.erase("x.conf.Live01");
  EXPECT_EQ(Names(root.Host("/etc")), expected);
}

}  // namespace
