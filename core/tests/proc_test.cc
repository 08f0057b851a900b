/*
 * Tests the process helpers: starting programs with and without a wait or a time limit, waiting on
 * a child, the fork helpers, process lookup and kill through a ps listing, pid files and
 * VLIBCSystem. Each test runs inside a TempRoot with simulation on, so a program path names a
 * script written into the root, and PsTest and KillTest put their own script at /bin/ps. Results
 * are read back from files the scripts write under the root. Status codes are compared exactly:
 * 255 for a program that cannot start, -1 with a recorded error for other failures.
 */
#include "core/proc.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/file_lock.h"
#include "platform/env.h"
#include "test_root.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using vemo::platform::ShellQuote;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

class ProcTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.MakeDir("/tmp"); }
  // Closing every lock undoes the lock taken in ExecSetsUpTheChild even when an assertion ends
  // that test early, and the variable several tests set is removed.
  void TearDown() override {
    VLIBCFileLockCloseAll();
    unsetenv("VEMO_TEST_VAR");
  }

  void WriteScript(const std::string& path, const std::string& body) const {
    // The shebang and mode 0755 let the exec calls run the file directly.
    root_.Write(path, "#!/bin/sh\n" + body, 0755);
  }

  // Starts "sleep <seconds>" as a child, ignoring SIGTERM when asked, and waits until
  // its command line shows.
  static pid_t StartSleeper(const char* seconds, bool ignore_term) {
    // SIG_IGN survives execl, so the sleep keeps ignoring SIGTERM when asked.
    pid_t pid = fork();
    if (pid == 0) {
      if (ignore_term) {
        signal(SIGTERM, SIG_IGN);
      }
      execl("/bin/sleep", "sleep", seconds, static_cast<char*>(nullptr));
      // _exit skips the forked copy's atexit handlers and gtest teardown if execl fails.
      _exit(127);
    }
    const std::string cmdline = "/proc/" + std::to_string(pid) + "/cmdline";
    // Polls up to 200 times, 10 ms apart (about 2 s), so lookups by name see sleep rather than the
    // forked test binary; after that it returns anyway.
    for (int i = 0;
         i < 200 && vemo::testing::ReadHostFile(cmdline).find(seconds) == std::string::npos; ++i) {
      usleep(10000);
    }
    return pid;
  }

  static int WaitStatus(pid_t pid) {
    int status = 0;
    // Reaps pid and fails the test if waitpid reports anything else.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
  }

  TempRoot root_;
  // Declared after root_, so it is built from a ready root and destroyed before it.
  ScopedSimulation simulation_{root_};
};

TEST_F(ProcTest, ExecReturnsTheExitStatusOfTheStandIn) {
  // The script writes each argument followed by '|' into the file named by its first argument,
  // then exits 7.
  WriteScript("/usr/vemo/etc/rc.d/S01test.sh", "printf '%s|' \"$@\" > \"$1\"\nexit 7\n");
  const std::string out = root_.Host("/out");
  EXPECT_EQ(
      VLIBCExec("/usr/vemo/etc/rc.d/S01test.sh", out.c_str(), "two words", nullptr, "not passed"),
      7);
  EXPECT_EQ(root_.Read("/out"), out + "|two words|");
  EXPECT_EQ(VLIBCExec("/bin/sh", "-c", "exit 0", nullptr, nullptr), 0);
}

TEST_F(ProcTest, ExecOfMissingProgramIs255AndKeepsTheErrorState) {
  VLIBCErrorSet(0x1234, "sentinel", 1);
  EXPECT_EQ(VLIBCExec("/no/such/program", nullptr, nullptr, nullptr, nullptr), 255);
  EXPECT_EQ(VLIBCErrorCode(), 0x1234);
}

TEST_F(ProcTest, ProgramsActingOnTheHostRunInARootOnlyAsStandIns) {
  // The host's nologin would exit 1: in a root without a stand-in none of these is
  // found, started by argument vector (255) or through the shell (127).
  const char* const kPrograms[] = {"/sbin/nologin", "/usr/sbin/nologin", "/usr/local/bin/tool",
                                   "/usr/vemo/bin/backup_taskcancel_all"};
  auto shell = [](const char* program) {
    // The path is mapped through Env and quoted so the shell sees one word; the $0 check below
    // expects it to be the program's host path.
    const std::string line =
        ShellQuote(vemo::platform::Env::Current()->Program(program)) + " now 2>/dev/null";
    return VLIBCSystem(line.c_str());
  };
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    EXPECT_EQ(VLIBCExec(program, "now", nullptr, nullptr, nullptr), 255);
    EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, program, "now", nullptr), 255);
    // VLIBCSystem returns the raw wait status, so the shell's 127 for a command it cannot find
    // appears shifted left by 8.
    EXPECT_EQ(shell(program), 127 << 8);
  }
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    // Each run appends "$0 $*" to /ran, so the three runs must leave three identical lines naming
    // the script's host path.
    WriteScript(program, "echo \"$0 $*\" >> " + ShellQuote(root_.Host("/ran")) + "\nexit 7\n");
    EXPECT_EQ(VLIBCExec(program, "now", nullptr, nullptr, nullptr), 7);
    EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, program, "now", nullptr), 7);
    EXPECT_EQ(shell(program), 7 << 8);
    const std::string ran = root_.Host(program) + " now\n";
    EXPECT_EQ(root_.Read("/ran"), ran + ran + ran);
    // Removing /ran lets the next program's three lines be counted alone.
    std::remove(root_.Host("/ran").c_str());
  }
}

TEST_F(ProcTest, ExecOfChildEndedBySignalIsMinusOne) {
  // A child ended by a signal has no exit status, so the call gives -1 and VLIBC_ERR_CHILD.
  EXPECT_EQ(VLIBCExec("/bin/sh", "-c", "kill -9 $$", nullptr, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_CHILD);
  EXPECT_EQ(VLIBCExec(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

// The child sees PATH alone, "/" as its directory, /dev/null as standard input and
// output, leads its own session and holds none of the caller's lock files.
TEST_F(ProcTest, ExecSetsUpTheChild) {
  // The probe reports its environment with NULs turned into spaces, the targets of fds 0 to 2, how
  // many open fds point at lock_ files, and whether field 6 of its stat line (the session id)
  // equals its own pid.
  WriteScript("/usr/bin/probe",
              "env0=$(tr '\\0' ' ' < /proc/$$/environ)\n"
              "fds=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) "
              "$(readlink /proc/$$/fd/2)\"\n"
              "locks=$(ls -l /proc/$$/fd | grep -c lock_)\n"
              "sid=$(cut -d' ' -f6 /proc/$$/stat)\n"
              "printf 'env=%s\\ncwd=%s\\nfds=%s\\nlocks=%s\\nleader=%s\\n' \"$env0\" \"$(pwd)\" "
              "\"$fds\" \"$locks\" \"$([ \"$sid\" = $$ ] && echo yes)\" > \"$1\"\n");
  // An exclusive non-blocking lock leaves the caller holding an open lock file that the child must
  // not inherit.
  ASSERT_EQ(VLIBCFileLock(VLIBC_LOCK_VEMOINFO | LOCK_EX | LOCK_NB, 0), 0);
  // The variable must not reach the child: the expected env line holds only PATH, followed by a
  // space from the final NUL.
  setenv("VEMO_TEST_VAR", "secret", 1);
  const std::string out = root_.Host("/out");
  ASSERT_EQ(VLIBCExec("/usr/bin/probe", out.c_str(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(root_.Read("/out"), "env=PATH=" + std::string(std::getenv("PATH")) +
                                    " \ncwd=/\nfds=/dev/null /dev/null /dev/null\nlocks=0\n"
                                    "leader=yes\n");
  EXPECT_EQ(VLIBCFileUnlock(VLIBC_LOCK_VEMOINFO), 0);
}

TEST_F(ProcTest, ExecWaitsDespiteTheCallersSigchldAction) {
  struct sigaction handler = {};
  // A handler with SA_NOCLDWAIT and then SIG_IGN both let the kernel reap children itself; each
  // exec call must still collect its child's status and put the caller's action back afterwards.
  handler.sa_handler = [](int) {};
  handler.sa_flags = SA_NOCLDWAIT;
  sigemptyset(&handler.sa_mask);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const struct sigaction& action : {handler, ignore}) {
    ASSERT_EQ(sigaction(SIGCHLD, &action, nullptr), 0);
    EXPECT_EQ(VLIBCExec("/bin/sh", "-c", "exit 7", nullptr, nullptr), 7);
    const char* argv[] = {"sh", "-c", "exit 8", nullptr};
    EXPECT_EQ(VLIBCExecv("/bin/sh", const_cast<char* const*>(argv), 1), 8);
    EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, "/bin/sh", "-c", "exit 9", nullptr), 9);
    struct sigaction after;
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, action.sa_handler);
    EXPECT_EQ(after.sa_flags & SA_NOCLDWAIT, action.sa_flags & SA_NOCLDWAIT);
  }
  // Back to the default so later tests can wait for their children.
  signal(SIGCHLD, SIG_DFL);
}

TEST_F(ProcTest, ExecvKeepsTheEnvironmentAndMayNotWait) {
  setenv("VEMO_TEST_VAR", "kept", 1);
  const std::string out = root_.Host("/out");
  // Unlike VLIBCExec, the child of VLIBCExecv is expected to see the caller's environment and
  // working directory.
  const std::string script = "echo \"$VEMO_TEST_VAR $(pwd)\" > " + ShellQuote(out) + "; exit 5";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(VLIBCExecv("/bin/sh", const_cast<char* const*>(argv), 1), 5);
  EXPECT_EQ(root_.Read("/out"), "kept " + std::string(cwd) + "\n");

  const std::string later = "sleep 0.2; echo done > " + ShellQuote(out);
  const char* background[] = {"sh", "-c", later.c_str(), nullptr};
  // With a wait flag of 0, VLIBCExecv returns 0 at once and leaves the child to the caller.
  EXPECT_EQ(VLIBCExecv("/bin/sh", const_cast<char* const*>(background), 0), 0);
  int status = 0;
  ASSERT_GT(waitpid(-1, &status, 0), 0);  // the caller reaps it
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The file is read only after the reap, so the child's write is complete.
  EXPECT_EQ(root_.Read("/out"), "done\n");

  const char* missing[] = {"missing", nullptr};
  // A missing program gives -1 from VLIBCExecv, where VLIBCExec gives 255.
  EXPECT_EQ(VLIBCExecv("/no/such/program", const_cast<char* const*>(missing), 1), -1);
  VLIBCErrorSetCode(0);
  EXPECT_EQ(VLIBCExecv(nullptr, const_cast<char* const*>(missing), 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(ProcTest, TimedRunThatOverrunsIsKilledAtItsLimit) {
  // The script records its pid, then exec keeps that pid for sleep 30, so the file names the
  // process that must be killed.
  WriteScript("/usr/bin/slow", "echo $$ > \"$1\"\nexec sleep 30\n");
  const std::string out = root_.Host("/pid");
  const auto start = steady_clock::now();
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(1, "/usr/bin/slow", out.c_str(), nullptr), -1);
  const auto elapsed = steady_clock::now() - start;
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_TIMEOUT);
  // The one-second limit is waited out but ends long before the 30 s sleep; the bounds allow 50 ms
  // early and 1.5 s late.
  EXPECT_GE(elapsed, milliseconds(950));
  EXPECT_LT(elapsed, milliseconds(2500));
  const pid_t pid = std::atoi(root_.Read("/pid").c_str());
  ASSERT_GT(pid, 0);
  // A zombie still accepts signal 0, so ESRCH shows the child was both killed and reaped.
  EXPECT_EQ(kill(pid, 0), -1);  // killed and reaped
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(ProcTest, TimedRunReturnsTheStatusAndKeepsTheEnvironment) {
  setenv("VEMO_TEST_VAR", "kept", 1);
  const auto start = steady_clock::now();
  // The script exits 4 only if the variable is kept and the working directory is "/".
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, "/bin/sh", "-c",
                                      "test \"$VEMO_TEST_VAR\" = kept && test \"$(pwd)\" = / "
                                      "&& exit 4",
                                      nullptr),
            4);
  // The 10 s limit is not waited out when the child ends early.
  EXPECT_LT(steady_clock::now() - start, milliseconds(2000));
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, "/bin/sh", "-c", "kill -9 $$", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_CHILD);
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, "/no/such/program", nullptr), 255);
  // At most 30 arguments reach the program: "-c", the script, $0 and 27 more.
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, "/bin/sh", "-c", "exit $#", "0", "1", "2", "3", "4", "5",
                                      "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                                      "17", "18", "19", "20", "21", "22", "23", "24", "25", "26",
                                      "27", "28", "29", "30", nullptr),
            27);
}

// Another child of the caller that ends during a timed run does not end the wait.
TEST_F(ProcTest, TimedRunWaitsForItsOwnChild) {
  const char* other[] = {"sh", "-c", "sleep 0.2", nullptr};
  // A background child that ends after 0.2 s must not be taken for the timed child.
  ASSERT_EQ(VLIBCExecv("/bin/sh", const_cast<char* const*>(other), 0), 0);
  const auto start = steady_clock::now();
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(10, "/bin/sh", "-c", "sleep 0.6; exit 6", nullptr), 6);
  // The timed child sleeps 0.6 s; a return before 550 ms would mean the wait ended on the other
  // child's exit.
  EXPECT_GE(steady_clock::now() - start, milliseconds(550));
  int status = 0;
  // Reaps the background child that the timed run left alone.
  EXPECT_GT(waitpid(-1, &status, 0), 0);
}

// The wait with a time limit ends when the child does, not at the limit; a child still
// running at the limit is left running.
TEST_F(ProcTest, WaitChildEndsWithTheChildOrAtItsLimit) {
  const pid_t quick = fork();
  if (quick == 0) {
    usleep(200000);
    _exit(3);
  }
  int status = -1;
  const auto start = steady_clock::now();
  // Returns 1 once the child has ended and stores its wait status; the 20 s bound shows the 30 s
  // limit was not waited out.
  EXPECT_EQ(VLIBCProcWaitChild(quick, 30000, &status), 1);
  EXPECT_LT(steady_clock::now() - start, milliseconds(20000));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  const pid_t sleeper = StartSleeper("30", false);
  // Limits of 0 and 100 ms both return 0 while the sleeper runs, and leave it running.
  EXPECT_EQ(VLIBCProcWaitChild(sleeper, 0, &status), 0);
  EXPECT_EQ(VLIBCProcWaitChild(sleeper, 100, &status), 0);
  kill(sleeper, SIGKILL);
  EXPECT_EQ(VLIBCProcWaitChild(sleeper, 30000, &status), 1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The sleeper was reaped by the previous wait, so it is no longer a child and the call records
  // VLIBC_ERR_CHILD.
  EXPECT_EQ(VLIBCProcWaitChild(sleeper, 0, &status), -1) << "no longer a child";
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_CHILD);
  for (const auto& [pid, ms, out] :
       {std::tuple<pid_t, int, int*>{0, 0, &status}, {quick, -1, &status}, {quick, 0, nullptr}}) {
    EXPECT_EQ(VLIBCProcWaitChild(pid, ms, out), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
}

TEST_F(ProcTest, TimedRunRejectsBadArguments) {
  // A zero time limit, a null program and an empty program are each refused and logged with the
  // condition they fail.
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(0, "/bin/true", nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(5, nullptr, nullptr), -1);
  EXPECT_EQ(VLIBCProcTimedExecWithEnv(5, "", nullptr), -1);
  EXPECT_EQ(root_.Syslog(),
            "err\tproc_timed_exec_with_env:N Invaild Argument (0 < ulSecTimeout)=[0]\n"
            "err\tproc_timed_exec_with_env:N Invaild Argument (((void *)0) != szfProg)=[0]\n"
            "err\tproc_timed_exec_with_env:N Invaild Argument (0 != *szfProg)=[0]\n");
}

TEST_F(ProcTest, ForkCloseIoTiesTheChildToDevNull) {
  pid_t pid = VLIBCProcForkCloseIo();
  // The child checks each of fds 0 to 2 and reports through its exit code whether all point at
  // /dev/null.
  if (pid == 0) {
    char target[64];
    for (const char* fd : {"/proc/self/fd/0", "/proc/self/fd/1", "/proc/self/fd/2"}) {
      // readlink adds no NUL, so the returned length delimits the target.
      ssize_t length = readlink(fd, target, sizeof target - 1);
      if (length < 0 || std::string(target, static_cast<size_t>(length)) != "/dev/null") {
        _exit(1);
      }
    }
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = WaitStatus(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ProcTest, ForkNoWaitChildLeavesNoZombie) {
  int fds[2];
  // The pipe lets the grandchild report its parent after the middle process is gone.
  ASSERT_EQ(pipe(fds), 0);
  // Returns 0 in the detached grandchild and 1 in the caller.
  int result = VLIBCProcForkNoWaitChild();
  if (result == 0) {
    // The detached grandchild: report who its parent is now.
    const pid_t parent = getppid();
    _exit(write(fds[1], &parent, sizeof parent) == sizeof parent ? 0 : 1);
  }
  // After this close only the grandchild holds the write end, so if it exits without writing, the
  // read below sees end of file instead of blocking.
  close(fds[1]);
  ASSERT_EQ(result, 1);
  int status = 0;
  // The middle process has already been reaped, so the caller has no child left.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);  // no child left, not even a zombie
  EXPECT_EQ(errno, ECHILD);
  pid_t parent = 0;
  ASSERT_EQ(read(fds[0], &parent, sizeof parent), static_cast<ssize_t>(sizeof parent));
  // The grandchild has been given a new parent, so its reported parent is not the caller.
  EXPECT_NE(parent, getpid());
  close(fds[0]);
}

class PsTest : public ProcTest {
 protected:
  // The name mixes quotes, command substitution, backticks and a semicolon; NamesAreTakenLiterally
  // checks that none of its touch commands ran.
  static constexpr const char* kOddName =
      "odd 'na\"me' $(touch /tmp/pwned1) `touch /tmp/pwned2`; touch /tmp/pwned3";

  void SetUp() override {
    ProcTest::SetUp();
    // The script appends its arguments to /ps.args and prints a fixed listing: two crond lines,
    // two grep lines mentioning crond, a line named kOddName and a line without a pid.
    WriteScript("/bin/ps", "echo \"$@\" >> " + ShellQuote(root_.Host("/ps.args")) +
                               "\n"
                               "cat <<'EOF'\n"
                               "  PID USER       VSZ STAT COMMAND\n"
                               "    1 root      1234 S    /sbin/init\n"
                               "  101 root      2000 S    /usr/sbin/crond -f\n"
                               "  102 root      2000 S    /usr/sbin/crond\n"
                               "  103 root       900 S    grep crond\n"
                               "  104 root       900 S    sh -c ps | grep 'crond'\n"
                               "  105 root       900 S    /usr/bin/" +
                               std::string(kOddName) +
                               "\n"
                               "      root       900 S    /usr/bin/nopid\n"
                               "EOF\n");
  }
};

TEST_F(PsTest, ListsMatchingProcessesButNotTheirGrep) {
  // -7 marks slots that must stay untouched.
  int pids[4] = {-7, -7, -7, -7};
  EXPECT_EQ(VLIBCProcPs("crond", pids, 4), 2);
  EXPECT_EQ(pids[0], 101);
  EXPECT_EQ(pids[1], 102);
  EXPECT_EQ(pids[2], -7);
  // VLIBCProcPs runs ps with "-Iwww", while the alive and grep checks below run it with "-I".
  EXPECT_EQ(root_.Read("/ps.args"), "-Iwww\n");

  // More processes than room: all are counted, only the room is filled.
  int one[2] = {-7, -7};
  EXPECT_EQ(VLIBCProcPs("crond", one, 1), 2);
  EXPECT_EQ(one[0], 101);
  EXPECT_EQ(one[1], -7);
  // A null array with a count of 0 only counts.
  EXPECT_EQ(VLIBCProcPs("crond", nullptr, 0), 2);

  // A line without a pid gives 0, never a leftover value.
  EXPECT_EQ(VLIBCProcPs("nopid", pids, 4), 1);
  EXPECT_EQ(pids[0], 0);
  EXPECT_EQ(VLIBCProcPs("absent", pids, 4), 0);

  const struct {
    const char* name;
    int count;
  } bad[] = {{nullptr, 4}, {"crond", -1}};
  // A null name and a negative count are each refused with VLIBC_ERR_BAD_PARAMETER.
  for (const auto& b : bad) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCProcPs(b.name, pids, b.count), -1);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
}

TEST_F(PsTest, NamesAreTakenLiterally) {
  int pids[4] = {};
  EXPECT_EQ(VLIBCProcPs(kOddName, pids, 4), 1);
  EXPECT_EQ(pids[0], 105);
  EXPECT_EQ(VLIBCProcIsProcAlive(kOddName), 1);
  EXPECT_EQ(VLIBCProcGrepPs(kOddName), 1);
  // '.' is matched as itself, so "cron." matches no line.
  EXPECT_EQ(VLIBCProcPs("cron.", pids, 4), 0);  // no pattern characters
  // "-v" is matched as a name, so it matches nothing rather than inverting the match.
  EXPECT_EQ(VLIBCProcPs("-v", pids, 4), 0);     // no options
  for (const char* file : {"/tmp/pwned1", "/tmp/pwned2", "/tmp/pwned3"}) {
    EXPECT_NE(access(file, F_OK), 0) << file;
    // No file may appear either on the host or under the root.
    EXPECT_FALSE(root_.Exists(file)) << file;
  }
}

TEST_F(PsTest, AliveAndGrepChecks) {
  EXPECT_EQ(VLIBCProcIsProcAlive("crond"), 1);
  EXPECT_EQ(VLIBCProcIsProcAlive("absent"), 0);
  EXPECT_EQ(VLIBCProcIsProcAlive(nullptr), 0);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // Removing the file makes the check below count only the ps runs of the grep calls.
  std::remove(root_.Host("/ps.args").c_str());
  EXPECT_EQ(VLIBCProcGrepPs("crond -f"), 1);
  EXPECT_EQ(VLIBCProcGrepPs("ps | grep"), 0);  // grep lines are dropped
  EXPECT_EQ(VLIBCProcGrepPs("absent"), 0);
  EXPECT_EQ(VLIBCProcGrepPs(nullptr), 0);
  // Three lines for four calls: the null name runs no ps.
  EXPECT_EQ(root_.Read("/ps.args"), "-I\n-I\n-I\n");
}

class KillTest : public ProcTest {
 protected:
  void SetUp() override {
    ProcTest::SetUp();
    // A ps listing of the host's processes, one "<pid> <command line>" per line: the
    // host's ps when there is one, else read from /proc (slower).
    WriteScript("/bin/ps",
                "[ -x /bin/ps ] && exec /bin/ps -eo pid,args\n"
                "for d in /proc/[0-9]*; do\n"
                "  cmd=$(tr '\\0' ' ' < \"$d/cmdline\" 2>/dev/null) || continue\n"
                "  printf '%s %s\\n' \"${d#/proc/}\" \"$cmd\"\n"
                "done\n");
  }
};

TEST_F(KillTest, ProcessIgnoringTermIsKilledAfterGrace) {
  // The unusual seconds value makes the command line unique among host processes.
  pid_t pid = StartSleeper("37.0815", /*ignore_term=*/true);
  EXPECT_EQ(VLIBCProcIsProcAlive("sleep 37.0815"), 1);
  // A process that ignores SIGTERM is still ended, by SIGKILL after a grace period, and is
  // counted.
  EXPECT_EQ(VLIBCProcKill("sleep 37.0815", 0), 1);
  int status = WaitStatus(pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(KillTest, TermEndsObedientProcessesAndForceKills) {
  pid_t first = StartSleeper("38.0815", false);
  pid_t second = StartSleeper("38.0815", false);
  // Both sleepers are counted and both end by SIGTERM.
  EXPECT_EQ(VLIBCProcKill("sleep 38.0815", 0), 2);
  for (pid_t pid : {first, second}) {
    int status = WaitStatus(pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
  }
  pid_t stubborn = StartSleeper("39.0815", true);
  EXPECT_EQ(VLIBCProcKill("sleep 39.0815", 1), 1);
  int status = WaitStatus(stubborn);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // Once the process is gone nothing matches, so the count is 0.
  EXPECT_EQ(VLIBCProcKill("sleep 39.0815", 1), 0);
  EXPECT_EQ(VLIBCProcKill(nullptr, 1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(ProcTest, PidFileRoundTripAndBadContents) {
  root_.MakeDir("/var/run");
  ASSERT_EQ(VLIBCProcPidFileWrite("/var/run/updater.pid"), 0);
  EXPECT_EQ(root_.Read("/var/run/updater.pid"), std::to_string(getpid()) + "\n");
  EXPECT_EQ(VLIBCProcPidFileRead("/var/run/updater.pid"), getpid());
  EXPECT_EQ(VLIBCProcPidFileAlive("/var/run/updater.pid"), 1);

  const struct {
    const char* contents;
    int pid;
  } cases[] = {
      {"  42\n", 42}, {"42abc\n", 42}, {"\n42\n", 42}, {"abc\n", 0},         {"", 0},
      {"0\n", 0},     {"-1\n", 0},     {"-42\n", 0},   {"99999999999\n", 0},
  };
  for (const auto& c : cases) {
    root_.Write("/var/run/x.pid", c.contents);
    EXPECT_EQ(VLIBCProcPidFileRead("/var/run/x.pid"), c.pid) << c.contents;
  }
  // A pid file that names every process or a process group names no process.
  root_.Write("/var/run/x.pid", "-1\n");
  EXPECT_EQ(VLIBCProcPidFileAlive("/var/run/x.pid"), 0);
  // Signalling fails with the same VLIBC_ERR_OPEN as a missing file.
  EXPECT_EQ(VLIBCProcSignalByPidFile("/var/run/x.pid", 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);

  // A missing file gives -1, where unreadable contents give 0.
  EXPECT_EQ(VLIBCProcPidFileRead("/var/run/missing.pid"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCProcPidFileRead(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCProcPidFileWrite("/no/dir/x.pid"), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_OPEN);
  EXPECT_EQ(VLIBCProcPidFileWrite(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(ProcTest, SignalByPidFile) {
  root_.MakeDir("/var/run");
  pid_t pid = StartSleeper("40.0815", false);
  root_.Write("/var/run/sleeper.pid", std::to_string(pid) + "\n");
  EXPECT_EQ(VLIBCProcPidFileAlive("/var/run/sleeper.pid"), 1);
  EXPECT_EQ(VLIBCProcIsPidAlive(pid), 1);
  EXPECT_EQ(VLIBCProcSignalByPidFile("/var/run/sleeper.pid", SIGTERM), 0);
  int status = WaitStatus(pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // Now the pid is gone.
  EXPECT_EQ(VLIBCProcPidFileAlive("/var/run/sleeper.pid"), 0);
  EXPECT_EQ(VLIBCProcIsPidAlive(pid), 0);
  // The pid file still reads, so this failure comes from the signal call and records
  // VLIBC_ERR_SYSCALL.
  EXPECT_EQ(VLIBCProcSignalByPidFile("/var/run/sleeper.pid", SIGTERM), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_SYSCALL);
  // A negative signal number is refused as a bad parameter.
  EXPECT_EQ(VLIBCProcSignalByPidFile("/var/run/sleeper.pid", -1), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  EXPECT_EQ(VLIBCProcSignalByPidFile(nullptr, 0), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST_F(ProcTest, IsPidAliveNeedsOneProcess) {
  EXPECT_EQ(VLIBCProcIsPidAlive(getpid()), 1);
  EXPECT_EQ(VLIBCProcIsPidAlive(1), 1);
  // To kill, 0 and -1 address a process group and every process, so neither counts as one live
  // pid.
  for (pid_t pid : {0, -1}) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VLIBCProcIsPidAlive(pid), 0);
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  }
}

TEST_F(ProcTest, SystemReturnsTheRawWaitStatus) {
  // The shell's exit code appears in the high byte of the status.
  EXPECT_EQ(VLIBCSystem("exit 3"), 3 << 8);
  EXPECT_EQ(VLIBCSystem("true"), 0);
  // A null command gives 0.
  EXPECT_EQ(VLIBCSystem(nullptr), 0);
}

}  // namespace
