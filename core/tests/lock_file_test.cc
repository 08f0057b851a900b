#include "core/lock_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/file_lock.h"
#include "platform/handles.h"
#include "test_root.h"

namespace {

using vemo::core::HoldLockFile;
using vemo::core::LockFileKind;
using vemo::core::LockFileResult;
using vemo::core::ReleaseLockFile;
using vemo::core::StoreLock;
using vemo::platform::UniqueFd;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// Runs `work` in a child process and returns its exit status (-1 when it did not exit).
template <typename Work>
int InChild(Work work) {
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(work());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LockFileTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.MakeDir("/etc"); }
  void TearDown() override { vemo::core::ForgetLockFiles(); }

  // Whether another holder (a separate open file description, as another program has)
  // could take the file `path` with `operation` right now.
  bool OthersCanTake(const char* path, int operation = LOCK_EX) const {
    UniqueFd fd(open(root_.Host(path).c_str(), O_RDONLY));
    return fd.get() >= 0 && flock(fd.get(), operation | LOCK_NB) == 0;
  }

  TempRoot root_;
  ScopedSimulation simulation_{root_};
};

TEST_F(LockFileTest, StoreLockIsACountedExclusiveLockBesideTheStore) {
  {
    StoreLock outer("/etc/crontab");
    ASSERT_TRUE(outer.ok());
    struct stat st;
    ASSERT_EQ(stat(root_.Host("/etc/crontab.lock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(root_.Exists("/etc/crontab")) << "the store itself is not touched";
    EXPECT_FALSE(OthersCanTake("/etc/crontab.lock", LOCK_SH));
    {
      StoreLock inner("/etc/crontab");
      EXPECT_TRUE(inner.ok());
    }
    EXPECT_FALSE(OthersCanTake("/etc/crontab.lock")) << "the outer hold keeps it";
  }
  EXPECT_TRUE(OthersCanTake("/etc/crontab.lock"));
  EXPECT_TRUE(root_.Exists("/etc/crontab.lock")) << "lock files stay";

  StoreLock nowhere("/missing/store");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
}

// A second process waits in the kernel until the holder lets go.
TEST_F(LockFileTest, StoreLockWaitsForAnotherProcess) {
  int go[2];
  int got[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(got), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) {
      _exit(2);
    }
    StoreLock lock("/etc/power_sched.conf");
    byte = lock.ok() ? 'y' : 'n';
    _exit(write(got[1], &byte, 1) == 1 ? 0 : 3);
  }
  ASSERT_GT(pid, 0);
  {
    StoreLock lock("/etc/power_sched.conf");
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(write(go[1], "x", 1), 1);
    struct pollfd ready = {got[0], POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 300), 0) << "the child took a held lock";
  }
  char byte = 0;
  ASSERT_EQ(read(got[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {go[0], go[1], got[0], got[1]}) {
    close(fd);
  }
}

// Shared holders in two processes exclude an exclusive one; within the process a shared
// hold is never made exclusive.
TEST_F(LockFileTest, SharedAndExclusiveHoldsBetweenProcesses) {
  const std::string lock = vemo::core::LockFileBeside("/etc/share.conf");
  EXPECT_EQ(lock, "/etc/share.conf.lock");
  ASSERT_EQ(HoldLockFile(lock, LockFileKind::kBesideStore, LOCK_SH | LOCK_NB),
            LockFileResult::kTaken);
  EXPECT_EQ(HoldLockFile(lock, LockFileKind::kBesideStore, LOCK_EX | LOCK_NB),
            LockFileResult::kRefused);
  EXPECT_EQ(InChild([&] {
              // A child forgets the parent's holds first, then competes as another process.
              if (VLIBCFileLockCloseAll() != 0) {
                return 2;
              }
              if (HoldLockFile(lock, LockFileKind::kBesideStore, LOCK_EX | LOCK_NB) !=
                  LockFileResult::kBusy) {
                return 3;
              }
              return HoldLockFile(lock, LockFileKind::kBesideStore, LOCK_SH | LOCK_NB) ==
                             LockFileResult::kTaken
                         ? 0
                         : 4;
            }),
            0);
  EXPECT_TRUE(ReleaseLockFile(lock));
  EXPECT_TRUE(OthersCanTake("/etc/share.conf.lock"));
  EXPECT_TRUE(ReleaseLockFile(lock)) << "releasing what is not held changes nothing";

  // A named lock file must exist: it is never created by taking it.
  EXPECT_EQ(HoldLockFile("/etc/absent", LockFileKind::kNamed, LOCK_EX | LOCK_NB),
            LockFileResult::kNotOpened);
  EXPECT_FALSE(root_.Exists("/etc/absent"));
}

// The open file's own lock, as the status files take it: a refusal is retried as asked,
// then given up.
TEST_F(LockFileTest, OpenFileLockRetriesAndUnlocks) {
  root_.Write("/etc/status", "A:0:");
  vemo::platform::File writer =
      vemo::platform::File::Open(vemo::platform::Path::Appliance("/etc/status"), O_RDWR);
  {
    UniqueFd other(open(root_.Host("/etc/status").c_str(), O_RDONLY));
    ASSERT_EQ(flock(other.get(), LOCK_SH), 0);
    EXPECT_FALSE(
        vemo::core::LockOpenFile(writer, LOCK_EX | LOCK_NB, {3, std::chrono::microseconds(100)}));
  }
  ASSERT_TRUE(vemo::core::LockOpenFile(writer, LOCK_EX | LOCK_NB));
  EXPECT_FALSE(OthersCanTake("/etc/status", LOCK_SH));
  EXPECT_TRUE(vemo::core::UnlockOpenFile(writer));
  EXPECT_TRUE(OthersCanTake("/etc/status"));
}

}  // namespace
