// The simulated disk: what a power cut leaves of each kind of change, before and after
// it and its sync, the cut points that end the process, and the file system faults.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "platform/file.h"
#include "platform/files.h"
#include "test_root.h"

namespace vemo::platform {
namespace {

using testing::TempRoot;

Path At(const char* appliance_path) {
  return Path::Appliance(appliance_path);
}

// Every entry beneath the root but the simulation's settings: a file as "MODE content",
// a folder as "MODE/", a link as "-> target".
std::map<std::string, std::string> Tree(const TempRoot& root) {
  std::map<std::string, std::string> tree;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(root.root())) {
    const std::string path = entry.path().string().substr(root.root().size());
    if (path == "/.sim.conf") {
      continue;
    }
    struct stat st;
    lstat(entry.path().c_str(), &st);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    if (S_ISLNK(st.st_mode)) {
      tree[path] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (S_ISDIR(st.st_mode)) {
      tree[path] = std::string(mode) + "/";
    } else {
      tree[path] = std::string(mode) + " " + root.Read(path);
    }
  }
  return tree;
}

constexpr int kCutEnded = -1;

// Runs `body` in a child process with the simulation of `root` set to cut before its
// `cut`-th change: kCutEnded when the cut ended it, else its exit status (1 when a change
// failed).
int RunCut(const TempRoot& root, int cut, const std::function<void()>& body) {
  root.Write("/.sim.conf", "fault.fs.cut=" + std::to_string(cut) + "\n");
  const pid_t pid = fork();
  if (pid == 0) {
    testing::ScopedSimulation simulation(root);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
    return kCutEnded;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

int WriteFile(const char* path, const std::string& text, int flags) {
  File file = File::Open(At(path), O_WRONLY | flags, 0644);
  return file && file.WriteAll(text.data(), text.size()) == 0 ? 0 : -1;
}

int SyncFile(const char* path) {
  File file = File::Open(At(path), O_RDONLY);
  return file && file.Sync() == 0 ? 0 : -1;
}

// One change at a time, each cut before and after it: what a power loss leaves.
TEST(SimDiskTest, APowerCutKeepsWhatWasSynced) {
  const std::map<std::string, std::string> kSetUp = {{"/etc/a", "old"}};
  struct Case {
    const char* name;
    std::vector<std::function<int()>> changes;  // one change each
    std::map<std::string, std::string> after;   // /etc after the last change and a cut
  };
  // Before the last change, the file is as set up in every case.
  const std::map<std::string, std::string> kOld = {{"/etc", "0755/"}, {"/etc/a", "0644 old"}};
  const Case cases[] = {
      {"write", {[] { return WriteFile("/etc/a", "new", 0); }}, kOld},
      {"sync",
       {[] { return WriteFile("/etc/a", "new", 0); }, [] { return SyncFile("/etc/a"); }},
       {{"/etc", "0755/"}, {"/etc/a", "0644 new"}}},
      {"truncating open and its sync",
       {[] { return WriteFile("/etc/a", "", O_TRUNC); }, [] { return SyncFile("/etc/a"); }},
       {{"/etc", "0755/"}, {"/etc/a", "0644 "}}},
      {"rename without the folder's sync",
       {[] { return WriteFile("/etc/a.new", "", O_CREAT); },
        [] { return WriteFile("/etc/a.new", "new", 0); }, [] { return SyncFile("/etc/a.new"); },
        [] { return RenameFile(At("/etc/a.new"), At("/etc/a")); }},
       kOld},
      {"rename and the folder's sync",
       {[] { return WriteFile("/etc/a.new", "", O_CREAT); },
        [] { return WriteFile("/etc/a.new", "new", 0); }, [] { return SyncFile("/etc/a.new"); },
        [] { return RenameFile(At("/etc/a.new"), At("/etc/a")); },
        [] { return SyncDirectory(At("/etc")); }},
       {{"/etc", "0755/"}, {"/etc/a", "0644 new"}}},
      {"rename of an unsynced file and the folder's sync",
       {[] { return WriteFile("/etc/a.new", "", O_CREAT); },
        [] { return WriteFile("/etc/a.new", "new", 0); },
        [] { return RenameFile(At("/etc/a.new"), At("/etc/a")); },
        [] { return SyncDirectory(At("/etc")); }},
       {{"/etc", "0755/"}, {"/etc/a", "0644 "}}},
      {"removal", {[] { return RemoveFile(At("/etc/a")); }}, kOld},
      {"removal and the folder's sync",
       {[] { return RemoveFile(At("/etc/a")); }, [] { return SyncDirectory(At("/etc")); }},
       {{"/etc", "0755/"}}},
      {"changed then removed",
       {[] { return WriteFile("/etc/a", "new", 0); }, [] { return RemoveFile(At("/etc/a")); }},
       kOld},
      {"mode change", {[] { return ChangeMode(At("/etc/a"), 0600); }}, kOld},
      {"mode change and the file's sync",
       {[] { return ChangeMode(At("/etc/a"), 0600); }, [] { return SyncFile("/etc/a"); }},
       {{"/etc", "0755/"}, {"/etc/a", "0600 old"}}},
      {"file created and never synced",
       {[] { return WriteFile("/etc/b", "", O_CREAT); },
        [] { return WriteFile("/etc/b", "new", 0); }},
       kOld},
      {"file created, its name synced",
       {[] { return WriteFile("/etc/b", "", O_CREAT); },
        [] { return WriteFile("/etc/b", "new", 0); }, [] { return SyncDirectory(At("/etc")); }},
       {{"/etc", "0755/"}, {"/etc/a", "0644 old"}, {"/etc/b", "0644 "}}},
      {"folder made and filled",
       {[] { return MakeDirectory(At("/etc/d"), 0755); },
        [] { return WriteFile("/etc/d/x", "", O_CREAT); },
        [] { return SyncDirectory(At("/etc/d")); }},
       kOld},
      {"folder made, filled and synced",
       {[] { return MakeDirectory(At("/etc/d"), 0755); },
        [] { return WriteFile("/etc/d/x", "", O_CREAT); },
        [] { return SyncDirectory(At("/etc/d")); }, [] { return SyncDirectory(At("/etc")); }},
       {{"/etc", "0755/"}, {"/etc/a", "0644 old"}, {"/etc/d", "0755/"}, {"/etc/d/x", "0644 "}}},
      {"link and removal of the first name",
       {[] { return LinkFile(At("/etc/a"), At("/etc/b")); },
        [] { return RemoveFile(At("/etc/a")); }},
       kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.changes.size());
    auto body = [&] {
      for (const auto& change : c.changes) {
        if (change() != 0) {
          _exit(1);
        }
      }
    };
    for (int cut = 1; cut <= count + 1; ++cut) {
      SCOPED_TRACE(cut);
      TempRoot root;
      root.Write("/etc/a", "old");
      root.Write("/tmp/scratch", "gone after a cut");
      const std::map<std::string, std::string> set_up = Tree(root);
      EXPECT_EQ(RunCut(root, cut, body), cut <= count ? kCutEnded : 0);
      root.PowerCut();
      std::map<std::string, std::string> tree = Tree(root);
      EXPECT_EQ(tree.erase("/tmp"), 1u);
      if (cut == count) {
        EXPECT_EQ(tree, kOld);
      } else if (cut == count + 1) {
        EXPECT_EQ(tree, c.after);
      }
      // Cut or not, the root has its old files or what the changes made durable; the
      // journal is gone and "/tmp" is empty.
      EXPECT_TRUE(std::filesystem::is_empty(root.Host("/tmp")));
    }
  }
}

// A link that a folder durably held comes back with its target, a name of any bytes as
// it was; changes in "/tmp" are cut points, but keep nothing.
TEST(SimDiskTest, NamesOfEveryKindComeBack) {
  TempRoot root;
  root.Write("/etc/a", "a");
  root.Write("/etc/odd%41\tname\n", "odd");
  root.MakeDir("/etc/sub");
  root.MakeDir("/tmp");
  std::filesystem::create_symlink("a", root.Host("/etc/l"));
  const std::map<std::string, std::string> before = Tree(root);
  EXPECT_EQ(RunCut(root, 7,
                   [] {
                     if (RemoveFile(At("/etc/l")) != 0 || RemoveFile(At("/etc/odd%41\tname\n")) ||
                         RemoveDirectory(At("/etc/sub")) != 0 ||
                         RenameFile(At("/etc/a"), At("/etc/sub")) != 0 ||
                         WriteFile("/tmp/x", "x", O_CREAT) != 0) {
                       _exit(1);
                     }
                   }),
            0);
  root.PowerCut();
  EXPECT_EQ(Tree(root), before);
  EXPECT_FALSE(root.Exists("/.sim.journal"));
  // The fifth change was the write in "/tmp".
  EXPECT_EQ(RunCut(root, 5,
                   [] {
                     WriteFile("/tmp/x", "", O_CREAT);
                     WriteFile("/tmp/x", "y", 0);
                     SyncFile("/tmp/x");
                     RemoveFile(At("/tmp/x"));
                     MakeDirectory(At("/tmp/d"), 0700);
                   }),
            kCutEnded);
  EXPECT_FALSE(root.Exists("/.sim.journal"));
  EXPECT_FALSE(root.Exists("/tmp/x"));
  EXPECT_FALSE(root.Exists("/tmp/d"));
}

// A root with nothing pending keeps everything but what "/tmp" held; so does a root whose
// changes were all synced.
TEST(SimDiskTest, NothingPendingChangesNothingButTmp) {
  TempRoot root;
  root.Write("/etc/a", "a", 0600);
  root.Write("/.sim.conf", "standby=0\n");
  root.Write("/tmp/lock/x", "");
  std::filesystem::create_symlink("/etc/a", root.Host("/etc/l"));
  std::map<std::string, std::string> expected = Tree(root);
  expected.erase("/tmp/lock");
  expected.erase("/tmp/lock/x");
  root.PowerCut();
  EXPECT_EQ(Tree(root), expected);
  {
    testing::ScopedSimulation simulation(root);
    ASSERT_EQ(WriteFile("/etc/b", "b", O_CREAT), 0);
    ASSERT_EQ(SyncFile("/etc/b"), 0);
    EXPECT_TRUE(root.Exists("/.sim.journal"));
    ASSERT_EQ(SyncDirectory(At("/etc")), 0);
    EXPECT_FALSE(root.Exists("/.sim.journal"));
  }
  expected = Tree(root);
  root.PowerCut();
  EXPECT_EQ(Tree(root), expected);
}

// A program the system starts changes files outside the model, at once and for good: a
// folder it removes stays removed, whatever names the system changed in it before.
TEST(SimDiskTest, AFolderAProgramRemovedStaysRemoved) {
  TempRoot root;
  root.Write("/volume1/backup/manifest", "m");
  root.Write("/volume1/backup/mtd1", "1");
  {
    testing::ScopedSimulation simulation(root);
    ASSERT_EQ(RemoveFile(At("/volume1/backup/manifest")), 0);
    ASSERT_EQ(WriteFile("/volume1/backup/new", "n", O_CREAT), 0);
  }
  std::filesystem::remove_all(root.Host("/volume1/backup"));  // as "rm -rf" would
  root.PowerCut();
  EXPECT_EQ(Tree(root), (std::map<std::string, std::string>{{"/volume1", "0755/"}}));
}

// Boot copies the task store to its working copy in "/tmp", as the appliance does.
TEST(SimDiskTest, BootCopiesTheTaskStore) {
  TempRoot root;
  root.Write("/usr/vemo/etc/scheduled_tasks", "[1]\nid=1\n", 0600);
  root.PowerCut();
  root.Boot();
  EXPECT_EQ(root.Read("/tmp/scheduled_tasks"), "[1]\nid=1\n");
  struct stat st;
  ASSERT_EQ(stat(root.Host("/tmp/scheduled_tasks").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

class SimDiskFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("/etc/a", "abc");
    root_.Write("/var/a", "abc");
  }
  // Installs the simulation with `settings`.
  void Simulate(const std::string& settings) {
    root_.Write("/.sim.conf", settings);
    simulation_.reset();  // the previous one first: each restores the one before it
    simulation_ = std::make_unique<testing::ScopedSimulation>(root_);
  }
  // The errno of a change at `path` (0 when it succeeded).
  struct Change {
    const char* name;
    std::function<int(const char*)> run;  // 0, or -1 with errno set
  };
  static std::vector<Change> Changes() {
    return {
        {"create", [](const char* dir) { return WriteFile(Join(dir, "n").c_str(), "", O_CREAT); }},
        {"mkdir", [](const char* dir) { return MakeDirectory(At(Join(dir, "d").c_str()), 0755); }},
        {"link",
         [](const char* dir) {
           return LinkFile(At(Join(dir, "a").c_str()), At(Join(dir, "b").c_str()));
         }},
        {"write", [](const char* dir) { return WriteFile(Join(dir, "a").c_str(), "x", 0); }},
        {"extend", [](const char* dir) { return Truncate(Join(dir, "a").c_str(), 10); }},
        {"truncating open",
         [](const char* dir) { return WriteFile(Join(dir, "a").c_str(), "", O_TRUNC); }},
        {"shrink", [](const char* dir) { return Truncate(Join(dir, "a").c_str(), 1); }},
        {"chmod", [](const char* dir) { return ChangeMode(At(Join(dir, "a").c_str()), 0600); }},
        {"rename",
         [](const char* dir) {
           return RenameFile(At(Join(dir, "a").c_str()), At(Join(dir, "r").c_str()));
         }},
        {"unlink", [](const char* dir) { return RemoveFile(At(Join(dir, "a").c_str())); }},
    };
  }
  static int Truncate(const char* path, off_t length) {
    File file = File::Open(Path::Appliance(path), O_WRONLY);
    return file ? file.Truncate(length) : -1;
  }
  static std::string Join(const char* dir, const char* name) {
    return std::string(dir) + "/" + name;
  }

  TempRoot root_;
  std::unique_ptr<testing::ScopedSimulation> simulation_;
};

// A full disk refuses new names and new bytes; what frees or keeps space succeeds.
TEST_F(SimDiskFaultTest, ANoSpaceDiskRefusesNewNamesAndBytes) {
  const std::map<std::string, int> kErrno = {{"create", ENOSPC},
                                             {"mkdir", ENOSPC},
                                             {"link", ENOSPC},
                                             {"write", ENOSPC},
                                             {"extend", ENOSPC}};
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    SetUp();
    Simulate("fault.fs.enospc=/etc\n");
    errno = 0;
    const int result = change.run("/etc");
    const auto it = kErrno.find(change.name);
    EXPECT_EQ(result == 0 ? 0 : errno, it == kErrno.end() ? 0 : it->second);
    EXPECT_EQ(change.run("/var"), 0) << std::strerror(errno);  // another disk
  }
}

// A read-only disk refuses every change; reading goes on.
TEST_F(SimDiskFaultTest, AReadOnlyDiskRefusesEveryChange) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    SetUp();
    Simulate("fault.fs.erofs=/etc\n");
    errno = 0;
    EXPECT_EQ(change.run("/etc"), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(root_.Read("/etc/a"), "abc");
    std::string content;
    EXPECT_EQ(ReadFile(At("/etc/a"), &content), 0);
    EXPECT_EQ(change.run("/var"), 0) << std::strerror(errno);
  }
}

// The listed read and write calls on a file opened by the failing name fail with EIO,
// counted together; the file opened through another name reads well.
TEST_F(SimDiskFaultTest, ListedReadsAndWritesOfANameFail) {
  std::filesystem::create_symlink("a", root_.Host("/etc/l"));
  Simulate("fault.fs.eio=/etc/a:2,3\n");
  File file = File::Open(At("/etc/a"), O_RDWR);
  ASSERT_TRUE(file);
  char byte;
  EXPECT_EQ(file.Read(&byte, 1), 1);
  errno = 0;
  EXPECT_EQ(file.Write("x", 1), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(file.ReadAt(&byte, 1, 0), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(file.Write("x", 1), 1);
  File other = File::Open(At("/etc/l"), O_RDONLY);
  EXPECT_EQ(other.Read(&byte, 1), 1);

  Simulate("fault.fs.eio=/etc/a\n");
  std::string content;
  EXPECT_EQ(ReadFile(At("/etc/a"), &content), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(ReadFile(At("/etc/l"), &content), 0);
}

}  // namespace
}  // namespace vemo::platform
