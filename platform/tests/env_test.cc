/*
 * Tests the platform Env in two forms: the simulated one built on a TempRoot, and the appliance
 * one that acts on the host. The simulated tests cover how appliance paths and symbolic links
 * resolve beneath the root, which programs run from the root, the syslog capture format, and the
 * settings read from the root's "/.sim.conf" (free space, faults and clock). They also cover which
 * pids a root may signal. Tests that change process-wide state (the installed Env, TZ,
 * VEMO_SYSROOT, privileges) restore it, or confine the change to a forked child.
 */
#include "platform/env.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "test_root.h"

namespace vemo::platform {
namespace {

using vemo::testing::ReadHostFile;
using vemo::testing::ScopedTimeZone;
using vemo::testing::TempRoot;

// The host path that the appliance path `path` names in `env`.
std::string Resolved(Env* env, const char* path) {
  // Path::Appliance resolves through the installed Env, so the test's Env is installed for this
  // one call and the previous Env is restored right after.
  Env* previous = Env::Install(env);
  std::string host = Path::Appliance(path).str();
  Env::Install(previous);
  return host;
}

TEST(ResolveTest, PlacesAppliancePathsBeneathTheRoot) {
  TempRoot root;
  auto env = NewSimulatedEnv(root.root(), "");
  const std::string& r = root.root();
  // ".." is folded by name and never climbs above the root, so "/a/../../etc" gives r + "/etc".
  // Relative paths and "" are returned untouched.
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"/etc/vemoinfo.conf", r + "/etc/vemoinfo.conf"},
      {"/", r + "/"},
      {"/a/../b", r + "/b"},
      {"/a/./b/..", r + "/a"},
      {"//tmp//lock", r + "/tmp/lock"},
      {"/volume1/", r + "/volume1/"},
      {"relative/file", "relative/file"},  // host paths stay as they are
      {"../up", "../up"},
      {"", ""},
      {"/..", r + "/"},  // ".." stops at the root
      {"/../etc/passwd", r + "/etc/passwd"},
      {"/a/../../etc", r + "/etc"},
      {"/a/./../..", r + "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolved(env.get(), c.path), c.expected) << c.path;
  }
}

// A symbolic link beneath the root is followed as if the root were "/": whatever it
// names, absolute or climbing with "..", the path stays beneath the root.
TEST(ResolveTest, SymbolicLinksBeneathTheRootNeverLeaveIt) {
  TempRoot root;
  const std::string& r = root.root();
  root.MakeDir("/etc/dhcpd");
  root.MakeDir("/usr/share");
  // One link of each kind: absolute, climbing far past the root, relative, naming a file, and
  // naming itself.
  ASSERT_EQ(symlink("/usr/share", root.Host("/etc/abs").c_str()), 0);
  // Six ".." from /etc climb past the root and stop there, so "/etc/up/etc/passwd" lands on r +
  // "/etc/passwd".
  ASSERT_EQ(symlink("../../../../../..", root.Host("/etc/up").c_str()), 0);
  ASSERT_EQ(symlink("dhcpd", root.Host("/etc/rel").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", root.Host("/etc/file").c_str()), 0);
  // A link naming itself can be followed without end, so resolution gives up and the expected
  // result is "".
  ASSERT_EQ(symlink("/etc/loop", root.Host("/etc/loop").c_str()), 0);
  auto env = NewSimulatedEnv(root.root(), "");
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"/etc/abs/x", r + "/usr/share/x"},
      {"/etc/up/etc/passwd", r + "/etc/passwd"},
      {"/etc/rel/leases", r + "/etc/dhcpd/leases"},
      {"/etc/abs/../x", r + "/usr/x"},
      {"/etc/file", r + "/etc/file"},  // the last name stays a name
      {"/etc/loop/x", ""},             // a loop of links resolves to nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolved(env.get(), c.path), c.expected) << c.path;
  }
  // Followed also resolves the last name of a host path, unlike Path::Appliance above. A path
  // outside the root comes back unchanged.
  EXPECT_EQ(env->Followed(Path::Host(r + "/etc/file")).str(), r + "/etc/passwd");
  EXPECT_EQ(env->Followed(Path::Host(r + "/etc/up")).str(), r + "/");
  EXPECT_EQ(env->Followed(Path::Host("/etc/up")).str(), "/etc/up");  // not beneath the root
}

TEST(ResolveTest, ApplianceKeepsPaths) {
  // An appliance Env has an empty root, and paths and program names pass through as given.
  auto env = NewApplianceEnv("");
  EXPECT_EQ(env->Root(), "");
  EXPECT_EQ(Resolved(env.get(), "/etc/vemoinfo.conf"), "/etc/vemoinfo.conf");
  EXPECT_EQ(env->Program("/bin/mount"), "/bin/mount");
}

TEST(ProgramTest, StandInBeneathTheRootWins) {
  TempRoot root;
  // Only an executable regular file beneath the root is used. A non-executable file, a folder, a
  // missing file and a bare name all fall back to the name as given.
  root.Write("/sbin/sfdisk", "#!/bin/sh\n", 0755);
  root.Write("/bin/mount", "not executable\n", 0644);
  root.MakeDir("/bin/umount");  // a directory is no program
  auto env = NewSimulatedEnv(root.root(), "");
  EXPECT_EQ(env->Program("/sbin/sfdisk"), root.Host("/sbin/sfdisk"));
  EXPECT_EQ(env->Program("/bin/mount"), "/bin/mount");
  EXPECT_EQ(env->Program("/bin/umount"), "/bin/umount");
  EXPECT_EQ(env->Program("/bin/dd"), "/bin/dd");
  EXPECT_EQ(env->Program("mv"), "mv");
}

TEST(ProgramTest, ProgramsActingOnTheHostRunInARootOnlyAsStandIns) {
  TempRoot root;
  // Programs that act on the host always resolve beneath the root, even when nothing executable is
  // there, while other programs use the host's copy. Names that only look similar, such as
  // "/usr/localbin" or "killall5", do not count.
  root.Write("/usr/vemo/sbin/vemoroutertool", "#!/bin/sh\n", 0755);
  root.Write("/usr/sbin/exportfs", "not executable\n", 0644);
  auto env = NewSimulatedEnv(root.root(), "");
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"/usr/vemo/sbin/vemoroutertool", root.Host("/usr/vemo/sbin/vemoroutertool")},
      {"/usr/vemo/etc/rc.d/S01iptables.sh", root.Host("/usr/vemo/etc/rc.d/S01iptables.sh")},
      {"/usr/local/bin/tool", root.Host("/usr/local/bin/tool")},
      {"/sbin/reboot", root.Host("/sbin/reboot")},
      {"/usr/sbin/exportfs", root.Host("/usr/sbin/exportfs")},  // no executable there
      {"/usr/bin/killall", root.Host("/usr/bin/killall")},
      {"//sbin/reboot", root.Host("/sbin/reboot")},
      {"/bin/../sbin/reboot", root.Host("/sbin/reboot")},
      {"/usr/./local/bin/tool", root.Host("/usr/local/bin/tool")},
      {"/../sbin/reboot", root.Host("/sbin/reboot")},  // ".." stops at the root
      // Not acting on the host: the host's program.
      {"/bin/dd", "/bin/dd"},
      {"/usr/bin/killall5", "/usr/bin/killall5"},
      {"/usr/localbin/tool", "/usr/localbin/tool"},
      {"/usr/bin/xz", "/usr/bin/xz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(env->Program(c.path), c.expected) << c.path;
  }
  // On the appliance, the same names are the host's own programs.
  auto host = NewApplianceEnv("");
  EXPECT_EQ(host->Program("/usr/bin/killall"), "/usr/bin/killall");
  EXPECT_EQ(host->Program("/sbin/reboot"), "/sbin/reboot");
}

TEST(SyslogTest, CaptureFileGetsOneLinePerMessage) {
  TempRoot root;
  auto env = NewSimulatedEnv(root.root(), root.syslog_file());
  // Each message is written as the priority name, a tab, the text and a newline.
  env->Syslog(LOG_EMERG, "zero");
  env->Syslog(LOG_ALERT, "one");
  env->Syslog(LOG_CRIT, "two");
  env->Syslog(LOG_ERR, "three\n");  // one trailing line break is dropped
  // Only one trailing newline is removed, so "four\n\n" leaves an empty line behind it.
  env->Syslog(LOG_WARNING, "four\n\n");
  // The facility bits are masked off, so LOG_NOTICE | LOG_DAEMON is logged as "notice".
  env->Syslog(LOG_NOTICE | LOG_DAEMON, "five");  // the facility is not a priority
  // The text is written literally rather than used as a format, so "%s" stays as it is.
  env->Syslog(LOG_INFO, "six %s");
  env->Syslog(LOG_DEBUG, "");
  EXPECT_EQ(ReadHostFile(root.syslog_file()),
            "emerg\tzero\nalert\tone\ncrit\ttwo\nerr\tthree\nwarning\tfour\n\nnotice\tfive\n"
            "info\tsix %s\ndebug\t\n");
}

TEST(StatFsTest, FreeSpaceSettingsApplyByLongestMatch) {
  TempRoot root;
  root.MakeDir("/volume1/share/sub");
  root.MakeDir("/volume10");
  root.MakeDir("/tmpRoot");
  // The longest match wins by whole path components. /volume1/share/sub takes the /volume1/share
  // setting, /volume10 matches neither setting, and the line starting with '#' is ignored.
  root.Write("/.sim.conf",
             "free./volume1=8192000\n"
             "free./volume1/share=4096\n"
             "# free./tmpRoot=1\n");
  auto env = NewSimulatedEnv(root.root(), "");
  struct Case {
    const char* path;
    unsigned long long available;
  } cases[] = {
      {"/volume1", 8192000},
      {"/volume1/", 8192000},
      {"/volume1/share/sub", 4096},
      {"/volume1/share", 4096},
  };
  for (const auto& c : cases) {
    struct statfs st;
    ASSERT_EQ(env->StatFs(c.path, &st), 0) << c.path;
    // Free space is f_bsize times f_bavail: with 4096-byte blocks, 8192000 means 2000 available
    // blocks.
    EXPECT_EQ(static_cast<unsigned long long>(st.f_bsize) * st.f_bavail, c.available) << c.path;
    EXPECT_EQ(st.f_bsize, 4096);
  }
  // No setting: the host's answer for the directory beneath the root.
  struct statfs sim;
  struct statfs host;
  // /volume10 shares only a text prefix with /volume1 and has no setting of its own, so the host's
  // numbers come through.
  ASSERT_EQ(env->StatFs("/volume10", &sim), 0);
  ASSERT_EQ(statfs(root.Host("/volume10").c_str(), &host), 0);
  EXPECT_EQ(sim.f_bsize, host.f_bsize);
  EXPECT_EQ(sim.f_blocks, host.f_blocks);
  // A missing path fails as statfs does.
  EXPECT_EQ(env->StatFs("/volume2", &sim), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(ApplianceCallTest, FlashBufferCallAndFaults) {
  TempRoot root;
  auto plain = NewSimulatedEnv(root.root(), "");
  // With no fault set, call 405 succeeds whether its first argument is 1 or 0. The other numbers
  // listed are refused with ENOSYS.
  EXPECT_EQ(plain->ApplianceCall(405, 1, 0, 0), 0);
  EXPECT_EQ(plain->ApplianceCall(405, 0, 0, 0), 0);
  for (long call : {402L, 419L, 420L, 421L}) {
    errno = 0;
    EXPECT_EQ(plain->ApplianceCall(call, 0, 0, 0), -1);
    EXPECT_EQ(errno, ENOSYS);
  }

  // Call 405 with argument 1 follows fault.reserve and with 0 follows fault.release. Each value
  // names the errno the call fails with.
  root.Write("/.sim.conf", "fault.reserve=EBUSY\nfault.release=ENOSYS\n");
  auto faulty = NewSimulatedEnv(root.root(), "");
  EXPECT_EQ(faulty->ApplianceCall(405, 1, 0, 0), -1);
  EXPECT_EQ(errno, EBUSY);
  EXPECT_EQ(faulty->ApplianceCall(405, 0, 0, 0), -1);
  EXPECT_EQ(errno, ENOSYS);

  // This host's kernel is not the appliance's: the numbers are never called.
  auto host = NewApplianceEnv("");
  errno = 0;
  // The appliance Env makes the real call on the host, and the ENOSYS comes from the host's
  // kernel.
  EXPECT_EQ(host->ApplianceCall(405, 1, 0, 0), -1);
  EXPECT_EQ(errno, ENOSYS);
}

TEST(ClockTest, NowSettingIsLocalTime) {
  TempRoot root;
  // The now setting is read as local time in the current TZ, so the same setting gives different
  // UTC instants in different zones.
  root.Write("/.sim.conf", "now=2024-07-01 12:30\n");
  auto env = NewSimulatedEnv(root.root(), "");
  const time_t utc = 1719837000;  // 2024-07-01 12:30 UTC
  {
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(env->Now(), utc);
  }
  {
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // summer time: UTC+2
    // 12:30 at UTC+2 is 10:30 UTC, two hours before the UTC reading.
    EXPECT_EQ(env->Now(), utc - time_t{2} * 3600);
  }
  {
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");  // summer time: UTC-4
    // 12:30 at UTC-4 is 16:30 UTC, four hours after the UTC reading.
    EXPECT_EQ(env->Now(), utc + time_t{4} * 3600);
  }
  // A fresh Env is made below to read the rewritten file.
  root.Write("/.sim.conf", "now=2024-01-15 00:05\n");
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // winter time: UTC+1
  // 1705277100 is 00:05 UTC on 15 January, so 00:05 at UTC+1 is 3600 seconds earlier.
  EXPECT_EQ(NewSimulatedEnv(root.root(), "")->Now(),
            1705277100 - 3600);  // 23:05 UTC the day before
}

// Dates after 2038 (64-bit time on 32-bit builds too).
TEST(ClockTest, NowSettingAfter2038) {
  TempRoot root;
  root.Write("/.sim.conf", "now=2040-02-29 12:00\n");
  ScopedTimeZone zone("UTC0");
  // 2214129600 is above 2147483647, the largest signed 32-bit value, so a time truncated to 32
  // bits would fail the check.
  EXPECT_EQ(NewSimulatedEnv(root.root(), "")->Now(), 2214129600);
}

TEST(ClockTest, WithoutAValidSettingTheHostsClock) {
  TempRoot root;
  // The settings cover an empty file, an empty value, text, a missing time, an out-of-range month,
  // hour or minute, and trailing text. None of them is taken, so each Env falls back to the host
  // clock.
  const char* settings[] = {
      "",
      "now=\n",
      "now=soon\n",
      "now=2024-07-01\n",
      "now=2024-13-01 10:00\n",
      "now=2024-07-01 24:00\n",
      "now=2024-07-01 10:60\n",
      "now=2024-07-01 10:00 extra\n",
  };
  // The appliance Env serves as the reference that always uses the host clock.
  std::vector<std::unique_ptr<Env>> envs;
  envs.push_back(NewApplianceEnv(""));
  for (const char* setting : settings) {
    root.Write("/.sim.conf", setting);
    envs.push_back(NewSimulatedEnv(root.root(), ""));
  }
  for (const auto& env : envs) {
    // Now must fall between two host clock readings taken around it, which only the host clock can
    // satisfy.
    const time_t before = time(nullptr);
    const time_t now = env->Now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, time(nullptr));
  }
}

TEST(KernelTimeZoneTest, SkippedInARootMadeOnTheHost) {
  TempRoot root;
  // In a root, the kernel time zone call succeeds without touching the host.
  EXPECT_EQ(NewSimulatedEnv(root.root(), "")->SetKernelTimeZone(-60), 0);
  // The host's call is made for real: an unprivileged process is refused. (A
  // privileged test would change the host's time zone.)
  pid_t pid = fork();
  if (pid == 0) {
    // Drops to an unprivileged uid. A process that is still root after a failed setuid exits with
    // 100 instead of making the call with privileges.
    if (setuid(65534) != 0 && geteuid() == 0) {
      _exit(100);
    }
    // The child's exit code carries errno, so the parent can expect EPERM.
    _exit(NewApplianceEnv("")->SetKernelTimeZone(-60) == -1 ? errno : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EPERM);
}

// A child process that waits to be signalled.
class Sleeper {
 public:
  // The child becomes a 30-second sleep, and exit code 127 marks a failed exec.
  Sleeper() : pid_(fork()) {
    if (pid_ == 0) {
      execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Kills and reaps a child that nobody has waited for, so no sleep process outlives the test.
  ~Sleeper() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // With WNOHANG, waitpid returns 0 while the child still runs.
  bool Running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }
  // The signal that ended the child, or 0.
  int EndingSignal() {
    int status = 0;
    // Blocks until the child ends. reaped_ stops the destructor from signalling a pid that may
    // since have been reused.
    reaped_ = waitpid(pid_, &status, 0) == pid_;
    return reaped_ && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
};

TEST(SignalTest, HostSignalsEveryPid) {
  auto env = NewApplianceEnv("");
  // The appliance Env signals any pid, whether it came from a pid file or from a ps listing.
  for (PidSource source : {PidSource::kPidFile, PidSource::kPsListing}) {
    Sleeper sleeper;
    ASSERT_EQ(env->Signal(sleeper.pid(), SIGTERM, source), 0);
    EXPECT_EQ(sleeper.EndingSignal(), SIGTERM);
  }
}

TEST(SignalTest, RootSignalsOnlyPidsItKnows) {
  TempRoot root;
  auto env = NewSimulatedEnv(root.root(), "");
  for (PidSource source : {PidSource::kPidFile, PidSource::kPsListing}) {
    // For kill, 0, -1 and a negative group id address groups of processes or all of them, so a
    // root refuses these with EINVAL.
    for (pid_t pid : {0, -1, -getpgrp()}) {
      errno = 0;
      EXPECT_EQ(env->Signal(pid, 0, source), -1) << pid;
      EXPECT_EQ(errno, EINVAL) << pid;
    }
  }
  {
    // Without a "/bin/ps" of its own, listed pids were the host's.
    root.Write("/bin/ps", "not executable\n", 0644);
    Sleeper sleeper;
    // The pid came from a ps listing, so it is refused with EPERM and the child keeps running. The
    // same pid from a pid file is signalled.
    EXPECT_EQ(env->Signal(sleeper.pid(), SIGTERM, PidSource::kPsListing), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_TRUE(sleeper.Running());
    ASSERT_EQ(env->Signal(sleeper.pid(), SIGTERM, PidSource::kPidFile), 0);
    EXPECT_EQ(sleeper.EndingSignal(), SIGTERM);
  }
  // Once the root has an executable /bin/ps, pids from its listing may be signalled.
  root.Write("/bin/ps", "#!/bin/sh\n", 0755);
  Sleeper sleeper;
  ASSERT_EQ(env->Signal(sleeper.pid(), SIGKILL, PidSource::kPsListing), 0);
  EXPECT_EQ(sleeper.EndingSignal(), SIGKILL);
}

TEST(SimSettingsTest, FirstDefinitionWinsAndValuesAreTrimmed) {
  TempRoot root;
  // Quotes and surrounding spaces are trimmed, and the first definition of a key wins. A line is a
  // comment only when '#' is its first character, so " #not a comment=1" still counts as a
  // setting. Lines without '=' are skipped.
  root.Write("/.sim.conf",
             "fault.release = \"EPERM\" \n"
             "fault.release=EBUSY\n"
             " #not a comment=1\n"
             "#fault.reserve=EBUSY\n"
             "no equals sign\n"
             "fault.reserve=12\n");
  auto env = NewSimulatedEnv(root.root(), "");
  EXPECT_EQ(env->ApplianceCall(405, 0, 0, 0), -1);
  EXPECT_EQ(errno, EPERM);
  // fault.reserve=12 is read as errno 12, which is ENOMEM on Linux.
  EXPECT_EQ(env->ApplianceCall(405, 1, 0, 0), -1);
  EXPECT_EQ(errno, ENOMEM);  // a number stands for itself
}

TEST(FromEnvironmentTest, RootVariableChoosesTheSimulation) {
  // An empty value or "/" means no simulation (an empty root), and a trailing slash is dropped.
  struct Case {
    const char* value;
    std::string root;
  } cases[] = {
      {"", ""},
      {"/", ""},
      {"/tmp/some/root/", "/tmp/some/root"},
      {"/tmp/x", "/tmp/x"},
  };
  for (const auto& c : cases) {
    setenv("VEMO_SYSROOT", c.value, 1);
    EXPECT_EQ(Env::FromEnvironment()->Root(), c.root) << c.value;
  }
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  setenv("VEMO_SYSROOT", "rel/root", 1);
  // A relative root is made absolute against the working folder.
  EXPECT_EQ(Env::FromEnvironment()->Root(), std::string(cwd) + "/rel/root");
  // A root named through a link is taken in its canonical form, so that paths taken
  // from the working folder beneath it are known to lie beneath it.
  TempRoot real;
  const std::string link = real.root() + ".link";
  ASSERT_EQ(symlink(real.root().c_str(), link.c_str()), 0);
  // The trailing "//" is dropped and the link resolved, which gives the real root.
  setenv("VEMO_SYSROOT", (link + "//").c_str(), 1);
  EXPECT_EQ(Env::FromEnvironment()->Root(), real.root());
  unlink(link.c_str());
  // With the variable removed, the process environment is back to its original state and an
  // appliance Env is chosen.
  unsetenv("VEMO_SYSROOT");
  EXPECT_EQ(Env::FromEnvironment()->Root(), "");
}

TEST(SystemTest, RunsTheShellAndReturnsTheWaitStatus) {
  auto env = NewApplianceEnv("");
  EXPECT_EQ(env->System("exit 0"), 0);
  // System returns the raw wait status, so exit 3 shows up as 3 << 8, which is 768.
  EXPECT_EQ(env->System("exit 3"), 3 << 8);
}

TEST(PopenTest, ReadsTheCommandsOutput) {
  auto env = NewApplianceEnv("");
  // UniquePipe owns the stream. release() hands it back so that pclose can return the command's
  // status.
  UniquePipe pipe(env->Popen("printf 'one\\ntwo\\n'"));
  ASSERT_TRUE(pipe);
  // fgets returns nullptr once the output is exhausted.
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
  EXPECT_STREQ(line, "one\n");
  ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
  EXPECT_STREQ(line, "two\n");
  EXPECT_EQ(std::fgets(line, sizeof line, pipe.get()), nullptr);
  EXPECT_EQ(pclose(pipe.release()), 0);
}

TEST(ShellQuoteTest, AnyTextStaysOneWord) {
  TempRoot root;
  auto env = NewApplianceEnv("");

  // The texts include quotes, command substitution, separators, backslashes, a newline, a glob and
  // a leading dash. Each must be printed back unchanged.
  const char* texts[] = {
      "plain",
      "",
      "two words",
      "it's",
      "'",
      "''",
      "$(touch pwned)",
      "`touch pwned`",
      "a;touch pwned",
      "back\\slash",
      "new\nline",
      "\"double\"",
      "*",
      "-n",
  };
  for (const char* text : texts) {
    // cd into the root first, so that "out", and any "pwned" file a command might create, land
    // where the checks look.
    ASSERT_EQ(env->System("cd " + ShellQuote(root.root()) + " && printf '%s' " + ShellQuote(text) +
                          " > out"),
              0);
    EXPECT_EQ(root.Read("/out"), text);
  }
  // No text was run as a command, so no "pwned" file exists beneath the root.
  EXPECT_FALSE(root.Exists("/pwned"));
}

}  // namespace
}  // namespace vemo::platform
