#include "platform/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "platform/file.h"
#include "test_root.h"

namespace {

using namespace vemo::platform;
using vemo::testing::ReadHostFile;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// A scratch folder of the test's own, removed with everything in it.
class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : dir_(MakeTempDirectory(Path::Host("/tmp/vemo-files.XXXXXX"))) {}
  ~FilesTest() override { RemoveTree(dir_); }

  Path In(const std::string& name) const { return dir_.Child(name); }

  void Write(const Path& path, mode_t mode) {
    File file = File::Open(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_TRUE(file);
    ASSERT_EQ(file.WriteAll("x", 1), 0);
    ASSERT_EQ(file.ChangeMode(mode), 0);
  }

  const Path dir_;
};

TEST_F(FilesTest, FoldersAreMadeInspectedAndRemovedWhole) {
  ASSERT_FALSE(dir_.empty());
  EXPECT_TRUE(IsEmptyDirectory(dir_));
  const Path deep = In("a/b/c");
  EXPECT_EQ(MakeDirectories(deep), 0);
  EXPECT_EQ(MakeDirectories(deep), 0);  // already there
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_TRUE(IsEmptyDirectory(deep));
  EXPECT_FALSE(IsEmptyDirectory(dir_));
  Write(deep.Child("file"), 0644);
  EXPECT_FALSE(IsEmptyDirectory(deep));
  EXPECT_FALSE(IsDirectory(deep.Child("file")));
  EXPECT_FALSE(IsEmptyDirectory(deep.Child("file")));

  // A folder cannot be made where a file stands.
  errno = 0;
  EXPECT_EQ(MakeDirectories(deep.Child("file/below")), -1);
  EXPECT_NE(errno, 0);

  // A link beneath the tree is removed, not followed.
  const Path outside = MakeTempDirectory(Path::Host("/tmp/vemo-files-outside.XXXXXX"));
  ASSERT_FALSE(outside.empty());
  Write(outside.Child("kept"), 0644);
  ASSERT_EQ(symlink(outside.c_str(), In("a/link").c_str()), 0);
  EXPECT_EQ(RemoveTree(In("a")), 0);
  EXPECT_FALSE(IsDirectory(In("a")));
  struct stat st;
  EXPECT_EQ(StatFile(outside.Child("kept"), &st), 0);
  EXPECT_EQ(RemoveTree(In("a")), 0);  // nothing there
  EXPECT_EQ(RemoveTree(outside), 0);

  errno = 0;
  EXPECT_EQ(StatFile(In("a"), &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FilesTest, ExecutableFilesAndTemporaryNames) {
  Write(In("script"), 0755);
  Write(In("text"), 0644);
  EXPECT_TRUE(IsExecutableFile(In("script")));
  EXPECT_FALSE(IsExecutableFile(In("text")));
  EXPECT_FALSE(IsExecutableFile(dir_));  // a folder is searchable, not a program
  EXPECT_FALSE(IsExecutableFile(In("missing")));

  Path first = In("t.XXXXXX");
  Path second = first;
  ASSERT_TRUE(MakeTempFile(&first));
  ASSERT_TRUE(MakeTempFile(&second));
  EXPECT_NE(first, second);
  struct stat st;
  ASSERT_EQ(StatFile(first, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(IsEmptyDirectory(MakeTempDirectory(In("d.XXXXXX"))));
  Path missing = In("missing/t.XXXXXX");
  EXPECT_FALSE(MakeTempFile(&missing));
  EXPECT_TRUE(MakeTempDirectory(In("missing/d.XXXXXX")).empty());
  Path no_pattern = In("t");
  EXPECT_FALSE(MakeTempFile(&no_pattern));
  EXPECT_EQ(errno, EINVAL);
}

// A child after fork draws other temporary names than its parent.
TEST_F(FilesTest, ChildrenDrawTheirOwnTemporaryNames) {
  Path parent_first = In("t.XXXXXX");
  ASSERT_TRUE(MakeTempFile(&parent_first));
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    Path name = In("c.XXXXXX");
    const bool made = static_cast<bool>(MakeTempFile(&name));
    const std::string tail = made ? name.str().substr(name.str().size() - 6) : "";
    _exit(made && write(pipe_fds[1], tail.data(), tail.size()) == 6 ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  close(pipe_fds[1]);
  char child_tail[6];
  ASSERT_EQ(read(pipe_fds[0], child_tail, sizeof child_tail), 6);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Path parent_second = In("p.XXXXXX");
  ASSERT_TRUE(MakeTempFile(&parent_second));
  EXPECT_NE(parent_second.str().substr(parent_second.str().size() - 6),
            std::string(child_tail, sizeof child_tail));
}

// Streams over a File read and write through the platform layer as fopen's would.
TEST_F(FilesTest, StreamsReadWriteAppendAndSync) {
  const Path path = In("conf");
  {
    File out = File::OpenStream(path, "w");
    ASSERT_TRUE(out);
    std::fprintf(out.Stream("w"), "a=%d\n", 1);
    EXPECT_EQ(out.Sync(), 0);
    std::fputs("b=2\n", out.Stream("w"));
    EXPECT_EQ(out.Close(), 0);
  }
  {
    File append = File::OpenStream(path, "a");
    ASSERT_TRUE(append);
    std::fputs("c=3\n", append.Stream("a"));
  }
  std::string content;
  ASSERT_EQ(ReadFile(path, &content), 0);
  EXPECT_EQ(content, "a=1\nb=2\nc=3\n");

  File in = File::OpenStream(path, "r");
  ASSERT_TRUE(in);
  char line[16];
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, in.Stream("r")) != nullptr) {
    lines.emplace_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a=1\n", "b=2\n", "c=3\n"}));
  EXPECT_EQ(std::fseek(in.Stream("r"), 2, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(in.Stream("r")), '1');

  // "a+" reads from the start and still appends, as fopen's.
  {
    File both = File::OpenStream(path, "a+");
    ASSERT_TRUE(both);
    EXPECT_EQ(std::fgetc(both.Stream("a+")), 'a');
    std::fputs("d=4\n", both.Stream("a+"));
  }
  ASSERT_EQ(ReadFile(path, &content), 0);
  EXPECT_EQ(content, "a=1\nb=2\nc=3\nd=4\n");

  // A stream handed over closes the file itself.
  {
    File out = File::Open(path, O_WRONLY | O_TRUNC);
    std::FILE* stream = out.ReleaseStream("w");
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(out);
    std::fputs("e=5\n", stream);
    EXPECT_EQ(std::fclose(stream), 0);
  }
  ASSERT_EQ(ReadFile(path, &content), 0);
  EXPECT_EQ(content, "e=5\n");

  EXPECT_FALSE(File::OpenStream(path, "wx"));  // exists already
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(File::OpenStream(In("missing"), "r"));
  EXPECT_EQ(errno, ENOENT);
}

// Sizes and offsets past 4 GiB, on a sparse file (64-bit file offsets on 32-bit builds
// too).
TEST_F(FilesTest, OffsetsPastFourGiB) {
  const off_t far = off_t{5} << 30;
  File file = File::Open(In("sparse"), O_RDWR | O_CREAT, 0644);
  ASSERT_TRUE(file);
  ASSERT_EQ(file.Truncate(far), 0);
  ASSERT_EQ(file.WriteAt("end", 3, far), 3);
  struct stat st;
  ASSERT_EQ(file.Status(&st), 0);
  EXPECT_EQ(st.st_size, far + 3);
  EXPECT_EQ(file.Seek(-3, SEEK_END), far);
  char back[4] = {};
  EXPECT_EQ(file.Read(back, 3), 3);
  EXPECT_STREQ(back, "end");
  EXPECT_EQ(file.ReadAt(back, 2, far + 1), 2);
  EXPECT_STREQ(back, "ndd");
}

TEST_F(FilesTest, NamesAreRenamedLinkedListedAndRemoved) {
  Write(In("a"), 0644);
  ASSERT_EQ(RenameFile(In("a"), In("b")), 0);
  ASSERT_EQ(LinkFile(In("b"), In("c")), 0);
  EXPECT_EQ(LinkFile(In("b"), In("c")), -1);
  EXPECT_EQ(errno, EEXIST);
  std::vector<std::string> names;
  ASSERT_EQ(ListDirectory(dir_, &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(SyncDirectory(dir_), 0);
  EXPECT_EQ(RemoveFile(In("b")), 0);
  EXPECT_FALSE(Exists(In("b")));
  EXPECT_TRUE(Exists(In("c")));
  EXPECT_EQ(ChangeMode(In("c"), 0600), 0);
  struct stat st;
  ASSERT_EQ(StatFile(In("c"), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ListDirectory(In("c"), &names), -1);
  EXPECT_EQ(errno, ENOTDIR);
}

// In a root, a link whose target is an absolute path of the host leads beneath the
// root: writing through it, removing and renaming it never touch the host's file.
TEST(FilesInARootTest, LinksBeneathTheRootLeaveTheHostUntouched) {
  TempRoot host;  // stands for the development machine's own folder
  host.Write("/dhcpd/dhcpd.conf", "host's\n");
  TempRoot root;
  root.MakeDir("/etc");
  const std::string host_dir = host.Host("/dhcpd");
  ASSERT_EQ(symlink(host_dir.c_str(), root.Host("/etc/dhcpd").c_str()), 0);
  ASSERT_EQ(symlink((host_dir + "/dhcpd.conf").c_str(), root.Host("/etc/conf").c_str()), 0);
  ScopedSimulation simulation(root);

  const Path through_folder = Path::Appliance("/etc/dhcpd/dhcpd.conf");
  EXPECT_EQ(through_folder.str(), root.Host(host_dir + "/dhcpd.conf"));
  EXPECT_EQ(RemoveFile(through_folder), -1);
  EXPECT_EQ(errno, ENOENT);

  root.MakeDir(host_dir);  // the link's target is made beneath the root
  {
    File out = File::OpenStream(Path::Appliance("/etc/conf"), "w");
    ASSERT_TRUE(out);
    std::fputs("root's\n", out.Stream("w"));
  }
  EXPECT_EQ(root.Read(host_dir + "/dhcpd.conf"), "root's\n");
  EXPECT_EQ(RemoveFile(Path::Appliance("/etc/conf")), 0);  // the link itself goes

  // A child of a path whose last name is a link to a folder names the root's file,
  // also for the operations on names.
  root.Write(host_dir + "/leases", "root's\n");
  host.Write("/dhcpd/leases", "host's\n");
  const Path folder = Path::Appliance("/etc/dhcpd");
  struct stat st;
  EXPECT_EQ(LinkStatFile(folder.Child("leases"), &st), 0);
  EXPECT_EQ(RenameFile(folder.Child("leases"), folder.Child("leases.old")), 0);
  EXPECT_EQ(LinkFile(folder.Child("leases.old"), folder.Child("leases")), 0);
  EXPECT_EQ(RemoveFile(folder.Child("leases.old")), 0);
  EXPECT_EQ(MakeDirectory(folder.Child("sub"), 0755), 0);
  EXPECT_EQ(RemoveDirectory(folder.Child("sub")), 0);
  EXPECT_EQ(root.Read(host_dir + "/leases"), "root's\n");
  EXPECT_FALSE(root.Exists(host_dir + "/leases.old"));
  EXPECT_EQ(RemoveFile(folder.Child("leases")), 0);
  EXPECT_FALSE(root.Exists(host_dir + "/leases"));

  EXPECT_EQ(RemoveTree(Path::Appliance("/etc")), 0);
  EXPECT_EQ(ReadHostFile(host_dir + "/dhcpd.conf"), "host's\n");
  EXPECT_EQ(ReadHostFile(host_dir + "/leases"), "host's\n");
}

// A link that cannot be followed fails with the resolution's error, in a root as on
// the appliance, and names no file of the working folder.
TEST(FilesInARootTest, LinksThatLoopFailWithELOOP) {
  TempRoot root;
  root.MakeDir("/etc");
  ASSERT_EQ(symlink("/etc/loop", root.Host("/etc/loop").c_str()), 0);
  ScopedSimulation simulation(root);
  struct stat st;
  EXPECT_EQ(StatFile(Path::Appliance("/etc/loop"), &st), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_FALSE(File::Open(Path::Appliance("/etc/loop"), O_RDONLY));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(Path().WithSuffix(".XXXXXX").empty());
}

}  // namespace
