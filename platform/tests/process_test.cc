#include "platform/process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace {

using vemo::platform::EndWithParent;

// For its lifetime the test process takes in the orphans of its descendants (a
// subreaper), so that it can wait for a child whose parent ended.
class EndWithParentTest : public ::testing::Test {
 protected:
  EndWithParentTest() { EXPECT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
  ~EndWithParentTest() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

  // Forks a parent that forks `child` (given the parent's pid), reports the child's
  // pid and then waits to be killed. Returns the two pids.
  template <typename Child>
  std::pair<pid_t, pid_t> Family(Child child) {
    int pids[2];
    EXPECT_EQ(pipe(pids), 0);
    const pid_t parent = fork();
    if (parent == 0) {
      const pid_t self = getpid();
      const pid_t pid = fork();
      if (pid == 0) {
        _exit(child(self));
      }
      ssize_t written = write(pids[1], &pid, sizeof pid);
      (void)written;
      pause();
      _exit(0);
    }
    close(pids[1]);
    pid_t pid = -1;
    EXPECT_EQ(read(pids[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    close(pids[0]);
    return {parent, pid};
  }

  // The wait status of `pid` once it has ended; a process still running after ten
  // seconds is killed and gives -1.
  static int StatusWithin10Seconds(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
  }
};

TEST_F(EndWithParentTest, TheChildEndsWhenItsParentIsKilled) {
  int tied[2];
  ASSERT_EQ(pipe(tied), 0);
  const auto [parent, child] = Family([&tied](pid_t self) {
    const char result = EndWithParent(self) == 0 ? 'y' : 'n';
    ssize_t written = write(tied[1], &result, 1);
    (void)written;
    for (;;) {
      pause();  // SIGKILL alone ends it
    }
    return 0;
  });
  close(tied[1]);
  char result = 0;
  EXPECT_EQ(read(tied[0], &result, 1), 1);
  close(tied[0]);
  EXPECT_EQ(result, 'y');
  ASSERT_EQ(kill(parent, SIGKILL), 0);
  ASSERT_EQ(waitpid(parent, nullptr, 0), parent);
  const int status = StatusWithin10Seconds(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

TEST_F(EndWithParentTest, AParentThatHasAlreadyEndedIsReported) {
  const auto [parent, child] = Family([](pid_t self) {
    while (getppid() == self) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    errno = 0;
    return EndWithParent(self) == -1 && errno == ESRCH ? 0 : 1;
  });
  ASSERT_EQ(kill(parent, SIGKILL), 0);
  ASSERT_EQ(waitpid(parent, nullptr, 0), parent);
  const int status = StatusWithin10Seconds(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
