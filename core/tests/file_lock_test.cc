#include "core/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "platform/handles.h"
#include "test_root.h"

namespace {

using vemo::platform::UniqueFd;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

const char* const kLockFiles[] = {
    "lock_vemoinfo",     "lock_pw",          "lock_gr",
    "lock_rc",           "lock_host",        "lock_smb",
    "lock_exports",      "lock_nw",          "lock_apple",
    "lock_snmp",         "lock_win",         "lock_tapebkp",
    "lock_connect",      "lock_usbidmap",    "lock_duseruid",
    "lock_dusergid",     "lock_fstab",       "lock_hotswap",
    "lock_space",        "lock_ttys1",       "lock_srvmgr",
    "lock_vemomount",    "lock_lunbkptask",  "lock_lunbkp_env",
    "lock_pkg",          "lock_ftp_currlog", "lock_sshd_refernce",
    "lock_sftp_currlog",
};

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.MakeDir("/tmp"); }
  void TearDown() override { VLIBCFileLockCloseAll(); }

  // Whether another holder (a separate open file description, as another program has)
  // could take the lock file `name` with `operation` right now.
  bool OthersCanTake(const char* name, int operation = LOCK_EX) const {
    UniqueFd fd(open(root_.Host(std::string("/tmp/lock/") + name).c_str(), O_RDONLY));
    return fd.get() >= 0 && flock(fd.get(), operation | LOCK_NB) == 0;
  }

  // Takes the lock file `name` as another program would, for the holder's lifetime.
  UniqueFd HoldElsewhere(const char* name) const {
    UniqueFd fd(open(root_.Host(std::string("/tmp/lock/") + name).c_str(), O_RDONLY));
    EXPECT_EQ(flock(fd.get(), LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  TempRoot root_;
  ScopedSimulation simulation_{root_};
};

TEST_F(FileLockTest, CheckDirCreatesDirectoryAndEveryLockFile) {
  ASSERT_EQ(VLIBCFileLockCheckDir(), 0);
  struct stat st;
  ASSERT_EQ(stat(root_.Host("/tmp/lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  for (const char* name : kLockFiles) {
    EXPECT_TRUE(root_.Exists(std::string("/tmp/lock/") + name)) << name;
  }
  // Existing lock files are left as they are.
  root_.Write("/tmp/lock/lock_pw", "kept");
  ASSERT_EQ(VLIBCFileLockCheckDir(), 0);
  EXPECT_EQ(root_.Read("/tmp/lock/lock_pw"), "kept");
}

TEST_F(FileLockTest, CheckDirFailsWithoutItsParent) {
  TempRoot bare;
  ScopedSimulation simulation(bare);
  EXPECT_EQ(VLIBCFileLockCheckDir(), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_LOCK_DIR);
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_PW | LOCK_EX | LOCK_NB, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_LOCK_DIR);
}

TEST_F(FileLockTest, HoldsAreCountedWithinTheProcess) {
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0), 0);
  EXPECT_FALSE(OthersCanTake("lock_vemoinfo"));
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0), 0);
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO), 0);
  EXPECT_FALSE(OthersCanTake("lock_vemoinfo"));
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB), 0);  // mode bits ignored
  EXPECT_TRUE(OthersCanTake("lock_vemoinfo"));
  // Releasing a lock that is not held changes nothing.
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO), 0);
}

TEST_F(FileLockTest, SharedLocksLetOthersShareButNotExclude) {
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_PKG | VLIBC_LOCK_SFTP_CURRLOG | LOCK_SH | LOCK_NB, 0), 0);
  EXPECT_TRUE(OthersCanTake("lock_pkg", LOCK_SH));
  EXPECT_FALSE(OthersCanTake("lock_pkg", LOCK_EX));
  EXPECT_FALSE(OthersCanTake("lock_sftp_currlog", LOCK_EX));
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_PKG | VLIBC_LOCK_SFTP_CURRLOG), 0);
  EXPECT_TRUE(OthersCanTake("lock_pkg"));
  EXPECT_TRUE(OthersCanTake("lock_sftp_currlog"));
}

TEST_F(FileLockTest, SharedHoldRefusesExclusiveRequestAtOnce) {
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_SMB | LOCK_SH | LOCK_NB, 0), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_PW | VLIBC_LOCK_SMB | LOCK_EX | LOCK_NB, 5), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_LOCK_TIMEOUT);
  // Nothing of the refused request is kept: lock_pw (taken before lock_smb in table
  // order) is free and the shared hold is still a single one.
  EXPECT_TRUE(OthersCanTake("lock_pw"));
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_SMB), 0);
  EXPECT_TRUE(OthersCanTake("lock_smb"));
  // An exclusive hold satisfies a later shared request.
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_SMB | LOCK_EX | LOCK_NB, 0), 0);
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_SMB | LOCK_SH | LOCK_NB, 0), 0);
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_SMB), 0);
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_SMB), 0);
  EXPECT_TRUE(OthersCanTake("lock_smb"));
}

TEST_F(FileLockTest, MultiLockRequestTakesAllOrNothing) {
  ASSERT_EQ(VLIBCFileLockCheckDir(), 0);
  {
    UniqueFd other = HoldElsewhere("lock_smb");
    EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | VLIBC_LOCK_SMB | LOCK_EX | LOCK_NB, 0), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_LOCK_TIMEOUT);
    EXPECT_TRUE(OthersCanTake("lock_vemoinfo"));
    // A lock already held keeps exactly its own hold after a failed request.
    ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0), 0);
    EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | VLIBC_LOCK_SMB | LOCK_EX | LOCK_NB, 0), -1);
    EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO), 0);
    EXPECT_TRUE(OthersCanTake("lock_vemoinfo"));
  }
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | VLIBC_LOCK_SMB | LOCK_EX | LOCK_NB, 0), 0);
  EXPECT_FALSE(OthersCanTake("lock_vemoinfo"));
  EXPECT_FALSE(OthersCanTake("lock_smb"));
}

TEST_F(FileLockTest, NegativeTimeoutMakesNoTry) {
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_PW | LOCK_EX | LOCK_NB, -1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_LOCK_TIMEOUT);
  EXPECT_TRUE(OthersCanTake("lock_pw"));
}

// A second process of the appliance competes for the same lock.
TEST_F(FileLockTest, LocksExcludeOtherProcesses) {
  int to_child[2];
  int to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char byte = VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0) == 0 ? 'y' : 'n';
    if (write(to_parent[1], &byte, 1) != 1 || read(to_child[0], &byte, 1) != 1) {
      _exit(2);
    }
    usleep(300000);  // the parent is waiting meanwhile
    _exit(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO) == 0 ? 0 : 3);
  }
  ASSERT_GT(pid, 0);
  char byte = 0;
  ASSERT_EQ(read(to_parent[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_LOCK_TIMEOUT);
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_SH | LOCK_NB, 0), -1);
  ASSERT_EQ(write(to_child[1], &byte, 1), 1);
  // The retry loop waits until the child lets go.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 3), 0);
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) {
    close(fd);
  }
}

// A child that closes the inherited lock files leaves the parent's locks in force.
TEST_F(FileLockTest, CloseAllInChildKeepsParentsLocks) {
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | VLIBC_LOCK_PW | LOCK_EX | LOCK_NB, 0), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (VLIBCFileLockCloseAll() != 0) {
      _exit(2);
    }
    // Its table is empty now: it competes like any other process.
    _exit(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0) == -1 ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(OthersCanTake("lock_vemoinfo"));
  EXPECT_FALSE(OthersCanTake("lock_pw"));
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO | VLIBC_LOCK_PW), 0);
  EXPECT_TRUE(OthersCanTake("lock_vemoinfo"));
}

}  // namespace
