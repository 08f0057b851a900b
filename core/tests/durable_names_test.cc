// Folders made and names removed in the process, compared with what "mkdir -p" and "rm"
// leave: the same folders with the same modes under any umask, links removed and never
// followed, and the same refusals.
#include "core/durable_names.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// Sets the umask for the life of the object.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(umask(mask)) {}
  ~ScopedUmask() { umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

// The permission bits of the host path, or -1 when nothing is there.
int Mode(const std::string& host_path) {
  struct stat st;
  return lstat(host_path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Runs the shell line `command`; its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MakeFoldersDurablyTest, MakesTheFoldersThatMkdirMakes) {
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    TempRoot root;
    ScopedSimulation simulation(root);
    root.MakeDir("/made/by");
    ScopedUmask scoped(mask);
    ASSERT_EQ(vemo::core::MakeFoldersDurably("/etc/a/b/c"), 0);
    ASSERT_EQ(Shell("mkdir -p '" + root.Host("/made/by/a/b/c") + "'"), 0);
    for (const char* folder : {"/a", "/a/b", "/a/b/c"}) {
      SCOPED_TRACE(folder);
      EXPECT_EQ(Mode(root.Host(std::string("/etc") + folder)),
                Mode(root.Host(std::string("/made/by") + folder)));
      EXPECT_NE(Mode(root.Host(std::string("/etc") + folder)), -1);
    }
    // Made already: nothing changes, as with mkdir -p.
    ASSERT_EQ(chmod(root.Host("/etc/a/b").c_str(), 0700), 0);
    EXPECT_EQ(vemo::core::MakeFoldersDurably("/etc/a/b"), 0);
    EXPECT_EQ(Mode(root.Host("/etc/a/b")), 0700);
  }
}

TEST(MakeFoldersDurablyTest, TakesALinkToAFolderAndRefusesAFile) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.MakeDir("/var/real");
  // An absolute link is followed beneath the root, not on the host.
  ASSERT_EQ(symlink("/var/real", root.Host("/var/link").c_str()), 0);
  EXPECT_EQ(vemo::core::MakeFoldersDurably("/var/link"), 0);
  EXPECT_EQ(vemo::core::MakeFoldersDurably("/var/link/inner"), 0);
  EXPECT_NE(Mode(root.Host("/var/real/inner")), -1);

  root.Write("/var/file", "x\n");
  errno = 0;
  EXPECT_EQ(vemo::core::MakeFoldersDurably("/var/file"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(vemo::core::MakeFoldersDurably("/var/file/inner"), -1);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_NE(Shell("mkdir -p '" + root.Host("/var/file") + "' 2>/dev/null"), 0);
  EXPECT_EQ(root.Read("/var/file"), "x\n");
}

TEST(RemoveFileDurablyTest, RemovesTheNameOnly) {
  TempRoot root;
  ScopedSimulation simulation(root);
  root.Write("/etc/target", "kept\n");
  ASSERT_EQ(symlink("/etc/target", root.Host("/etc/link").c_str()), 0);
  EXPECT_EQ(vemo::core::RemoveFileDurably("/etc/link"), 0);
  EXPECT_EQ(Mode(root.Host("/etc/link")), -1);
  EXPECT_EQ(root.Read("/etc/target"), "kept\n");

  // A link that points above the root is removed, and nothing outside is touched.
  ASSERT_EQ(symlink("../../../../../..", root.Host("/etc/up").c_str()), 0);
  EXPECT_EQ(vemo::core::RemoveFileDurably("/etc/up"), 0);
  EXPECT_EQ(Mode(root.Host("/etc/up")), -1);

  root.MakeDir("/etc/folder");
  EXPECT_EQ(vemo::core::RemoveFileDurably("/etc/folder"), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(vemo::core::RemoveFileDurably("/etc/missing"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(vemo::core::RemoveFileDurably("/etc/target"), 0);
  EXPECT_FALSE(root.Exists("/etc/target"));
}

}  // namespace
