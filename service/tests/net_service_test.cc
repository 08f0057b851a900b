#include "service/net_service.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/file_lock.h"
#include "stand_ins.h"
#include "test_root.h"

namespace {

using vemo::service::testing::kRecord;
using vemo::service::testing::PrepareRoot;
using vemo::service::testing::RecordingStandIn;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// These are the start scripts StandIns replaces; the record follows call order, not the order of
// this list.
const char* const kScripts[] = {
    "S81atalk.sh",         "S80samba.sh",        "S99ftpd.sh",       "S86vemowmx.sh",
    "S66vemoindexd.sh",    "S82surveillance.sh", "S23vemologd.sh",   "S20pgsql.sh",
    "S21mysql.sh",         "S84netbkp.sh",       "S97apache-sys.sh", "S97apache-user.sh",
    "S97apache-webdav.sh", "S55cupsd.sh",        "S56gcpd.sh",       "S04crond.sh",
    "S77vemomkthumbd.sh",  "S88vemomkflvd.sh",   "S83nfsd.sh",       "S99avahi.sh",
    "S13vemorelayd.sh",    "S78iscsitrg.sh",     "S11nslcd.sh",      "S10slapd.sh",
};

// Starts `program` (a host path) as a child and waits until it runs it.
pid_t Start(const std::string& program, const char* seconds) {
  pid_t pid = fork();
  // In the child, exec replaces the forked test process; 127 is the exit status if exec fails.
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), seconds, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The loop polls the child's exe link up to 200 times at 10 ms intervals until it names sleep,
  // so callers do not signal the child while it is still the forked test binary. Because the link
  // is resolved, symlinks named after daemons also show sleep. On timeout the pid is returned
  // anyway.
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  char target[4096];
  for (int i = 0; i < 200; ++i) {
    // readlink does not add a terminator, so only the returned length is used.
    const ssize_t length = readlink(exe.c_str(), target, sizeof target);
    if (length > 0 && std::string(target, length).find("sleep") != std::string::npos) {
      break;
    }
    usleep(10000);
  }
  return pid;
}

class NetServiceTest : public ::testing::Test {
 protected:
  // runftp is enabled by default, so FTP takes part unless a test rewrites the settings.
  NetServiceTest() : simulation_(root_) { PrepareRoot(root_, "runftp=\"yes\"\n"); }
  ~NetServiceTest() override { VLIBCFileLockCloseAll(); }

  // Recording stand-ins for the start scripts and the tools, and a ps listing.
  void StandIns(const std::string& processes = "") {
    for (const char* script : kScripts) {
      RecordingStandIn(root_, std::string("/usr/vemo/etc/rc.d/") + script);
    }
    RecordingStandIn(root_, "/usr/bin/killall");
    RecordingStandIn(root_, "/usr/sbin/exportfs");
    RecordingStandIn(root_, "/usr/vemo/bin/backup_taskcancel_all");
    // The fake ps prints this header plus the given lines, so the probes see only the processes a
    // test lists.
    root_.Write("/ps.out", "  PID USER       VSZ STAT COMMAND\n" + processes);
    root_.Write("/bin/ps", "#!/bin/sh\ncat '" + root_.Host("/ps.out") + "'\n", 0755);
  }

  // Runs the services and returns the record, which starts afresh.
  std::string Run(unsigned int mask, int kind, const VEMO_NET_EVENT* event = nullptr,
                  int expected = 0) {
    // A missing record reads as empty, which is what tests expect when nothing ran.
    std::remove(root_.Host(kRecord).c_str());
    EXPECT_EQ(VLIBNetService(mask, kind, event), expected) << root_.Syslog();
    return root_.Read(kRecord);
  }

  TempRoot root_;
  ScopedSimulation simulation_;
};

TEST_F(NetServiceTest, EveryServiceInTheTablesOrder) {
  StandIns();
  // Some services run as a stop then start pair and others as a single restart. FTP starts and
  // then restarts sftp. logd appears both inside the database group and again on its own. The
  // network backup service has no restart step at all.
  EXPECT_EQ(Run(0xFFFFFFFFu, VEMO_NET_SERVICE_RESTART),
            "S81atalk.sh stop\nS81atalk.sh start\n"
            "S80samba.sh stop\nS80samba.sh start\n"
            "S99ftpd.sh start\n"
            "S99ftpd.sh sftp restart\n"
            // the database-backed group stands for the media server, indexer and surveillance
            "S82surveillance.sh stop\nS86vemowmx.sh stop\nS66vemoindexd.sh stop\n"
            "S23vemologd.sh stop\nS20pgsql.sh restart\nS21mysql.sh restart\n"
            "S23vemologd.sh start\nS66vemoindexd.sh start\nS86vemowmx.sh start\n"
            "S82surveillance.sh start\n"
            "S97apache-sys.sh restart\nS97apache-user.sh restart\nS97apache-webdav.sh restart\n"
            "S55cupsd.sh restart\nS56gcpd.sh restart\n"
            "S04crond.sh stop\nS04crond.sh start\n"
            "S77vemomkthumbd.sh stop\nS77vemomkthumbd.sh start\n"
            "S88vemomkflvd.sh stop\nS88vemomkflvd.sh start\n"
            "S83nfsd.sh restart\nS99avahi.sh restart\nS13vemorelayd.sh restart\n"
            "S23vemologd.sh restart\nS78iscsitrg.sh restart\nS11nslcd.sh restart\n"
            "S10slapd.sh restart\n");
  // On stop, pending backup tasks are cancelled before the backup service stops.
  EXPECT_EQ(Run(0xFFFFFFFFu, VEMO_NET_SERVICE_STOP),
            "S81atalk.sh stop\nS80samba.sh stop\nS99ftpd.sh stop\nS99ftpd.sh sftp stop\n"
            "S82surveillance.sh stop\nS86vemowmx.sh stop\nS66vemoindexd.sh stop\n"
            "S23vemologd.sh stop\nS20pgsql.sh stop\nS21mysql.sh stop\n"
            "backup_taskcancel_all \nS84netbkp.sh stop\n"
            "S97apache-sys.sh stop\nS97apache-user.sh stop\nS97apache-webdav.sh stop\n"
            "S55cupsd.sh stop\nS56gcpd.sh stop\nS04crond.sh stop\nS77vemomkthumbd.sh stop\n"
            "S88vemomkflvd.sh stop\nS83nfsd.sh stop\nS99avahi.sh stop\nS13vemorelayd.sh stop\n"
            "S23vemologd.sh stop\nS78iscsitrg.sh stop\nS11nslcd.sh stop\nS10slapd.sh stop\n");
}

TEST_F(NetServiceTest, KindsOfAFewMasks) {
  StandIns();
  const unsigned int mask = VEMO_NET_SERVICE_SMB | VEMO_NET_SERVICE_FTP | VEMO_NET_SERVICE_CRON |
                            VEMO_NET_SERVICE_MEDIA | VEMO_NET_SERVICE_SURVEILLANCE |
                            VEMO_NET_SERVICE_BACKUP;
  // The order follows the service table, not the order of the bits. MEDIA alone touches only the
  // media server, without the database group.
  EXPECT_EQ(Run(mask, VEMO_NET_SERVICE_STOP),
            "S80samba.sh stop\nS99ftpd.sh stop\nS86vemowmx.sh stop\nbackup_taskcancel_all \n"
            "S84netbkp.sh stop\nS04crond.sh stop\nS82surveillance.sh stop\n");
  // The network backup service starts only when enabled.
  EXPECT_EQ(Run(mask, VEMO_NET_SERVICE_START),
            "S80samba.sh start\nS99ftpd.sh start\nS86vemowmx.sh start\nS04crond.sh start\n"
            "S82surveillance.sh start\n");
  // Rewriting the settings drops FTP from the start and adds the backup service.
  PrepareRoot(root_, "runftp=\"no\"\nrunnetbkp=\"yes\"\n");
  EXPECT_EQ(Run(mask, VEMO_NET_SERVICE_START),
            "S80samba.sh start\nS86vemowmx.sh start\nS84netbkp.sh start\nS04crond.sh start\n"
            "S82surveillance.sh start\n");
  EXPECT_EQ(Run(mask, VEMO_NET_SERVICE_RESTART),
            "S80samba.sh stop\nS80samba.sh start\nS86vemowmx.sh restart\n"
            "S04crond.sh stop\nS04crond.sh start\nS82surveillance.sh stop\n"
            "S82surveillance.sh start\n");
  // On reload the log daemon bit adds nothing, while the media server and indexer are restarted.
  EXPECT_EQ(Run(VEMO_NET_SERVICE_MEDIA | VEMO_NET_SERVICE_INDEXER | VEMO_NET_SERVICE_LOGD,
                VEMO_NET_SERVICE_RELOAD),
            "S86vemowmx.sh restart\nS66vemoindexd.sh restart\n");
  // These two marks alone run nothing.
  EXPECT_EQ(Run(VEMO_NET_SERVICE_MARK_800 | VEMO_NET_SERVICE_MARK_200, VEMO_NET_SERVICE_RESTART),
            "");
}

TEST_F(NetServiceTest, ReloadsSignalWhatRuns) {
  // Nothing runs: the probes keep AFP, SMB and NFS from being signalled.
  StandIns();
  PrepareRoot(root_, "runftp=\"no\"\n");
  const unsigned int mask = VEMO_NET_SERVICE_ATALK | VEMO_NET_SERVICE_SMB | VEMO_NET_SERVICE_FTP |
                            VEMO_NET_SERVICE_NFS | VEMO_NET_SERVICE_PRINTING |
                            VEMO_NET_SERVICE_RELAY | VEMO_NET_SERVICE_CRON;
  // Here FTP stays quiet because runftp is off, and cron adds nothing to the record.
  EXPECT_EQ(Run(mask, VEMO_NET_SERVICE_RELOAD),
            "S55cupsd.sh reload\nS56gcpd.sh reload\nS13vemorelayd.sh hup\n");
  StandIns(
      "  101 root  1000 S  /usr/sbin/afpd -d\n  102 root  1000 S  /usr/sbin/smbd -D\n"
      "  103 root     0 SW [nfsd]\n");
  PrepareRoot(root_, "runftp=\"yes\"\n");
  // afpd in the listing also signals papd, and [nfsd] causes a re-export. FTP is signalled once
  // runftp is on, even though no ftpd is listed.
  EXPECT_EQ(Run(mask, VEMO_NET_SERVICE_RELOAD),
            "killall -HUP afpd\nkillall -HUP papd\nkillall -HUP nmbd smbd\nkillall -HUP ftpd\n"
            "S55cupsd.sh reload\nS56gcpd.sh reload\nexportfs -ar\nS13vemorelayd.sh hup\n");
}

TEST_F(NetServiceTest, ReloadSignalsThePidOfThePidFile) {
  StandIns();
  const pid_t crond = Start("/bin/sleep", "30");
  root_.Write("/var/run/crond.pid", std::to_string(crond) + "\n");
  // Cron reload signals the pid from its pid file instead of running a script; HTTP_USER adds
  // nothing to the record.
  EXPECT_EQ(Run(VEMO_NET_SERVICE_CRON | VEMO_NET_SERVICE_HTTP_USER, VEMO_NET_SERVICE_RELOAD), "");
  int status = 0;
  // Reaping the child checks that sleep died from SIGHUP. It also leaves the pid file pointing at
  // a process that is gone, which the next Run expects to fail with 1.
  ASSERT_EQ(waitpid(crond, &status, 0), crond);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
  // A pid file whose process is gone is a failure.
  EXPECT_EQ(Run(VEMO_NET_SERVICE_CRON, VEMO_NET_SERVICE_RELOAD, nullptr, 1), "");
}

TEST_F(NetServiceTest, StoppingTheRecoveryMarksRemovesThem) {
  StandIns();
  root_.Write("/tmp/do_recover.chk", "");
  root_.Write("/tmp/do_recover_status.chk", "");
  // A restart leaves the recovery marks in place; only a stop removes both files.
  EXPECT_EQ(Run(VEMO_NET_SERVICE_RECOVERY_MARKS, VEMO_NET_SERVICE_RESTART), "");
  EXPECT_TRUE(root_.Exists("/tmp/do_recover.chk"));
  EXPECT_EQ(Run(VEMO_NET_SERVICE_RECOVERY_MARKS, VEMO_NET_SERVICE_STOP), "");
  EXPECT_FALSE(root_.Exists("/tmp/do_recover.chk"));
  EXPECT_FALSE(root_.Exists("/tmp/do_recover_status.chk"));
}

TEST_F(NetServiceTest, AnEventRunsThePlugInsAroundTheServicesItConcerns) {
  StandIns();
  // The hook answers the version probe and otherwise appends its phase and the event variables to
  // the record.
  root_.Write("/usr/libexec/service/hook",
              "#!/bin/sh\n[ \"$1\" = --sdk-mod-ver ] && { echo 1.0; exit 0; }\n"
              "echo \"hook $1 ip=$SERVICE_IP_CHANGE host=$SERVICE_HOSTNAME_CHANGE "
              "mtu=$SERVICE_MTU_CHANGE action=$SERVICE_DAEMON_ACTION result=$RESULT\" >> '" +
                  root_.Host(kRecord) + "'\n",
              0755);
  const VEMO_NET_EVENT ip = {VEMO_NET_EVENT_IP_CHANGE};
  // An IP change with an empty mask still runs AFP, SMB, avahi, the relay and the iSCSI target
  // between the pre and post hooks.
  EXPECT_EQ(Run(0, VEMO_NET_SERVICE_RESTART, &ip),
            "hook --pre ip=1 host=0 mtu=0 action=3 result=0\n"
            "S81atalk.sh stop\nS81atalk.sh start\nS80samba.sh stop\nS80samba.sh start\n"
            "S99avahi.sh restart\nS13vemorelayd.sh restart\nS78iscsitrg.sh restart\n"
            "hook --post ip=1 host=0 mtu=0 action=3 result=0\n");
  // The result handed to the plug-ins afterwards is the call's own.
  RecordingStandIn(root_, "/usr/vemo/etc/rc.d/S99avahi.sh", "exit 1\n");
  const VEMO_NET_EVENT host = {VEMO_NET_EVENT_HOSTNAME_CHANGE};
  EXPECT_EQ(Run(VEMO_NET_SERVICE_CRON, VEMO_NET_SERVICE_RESTART, &host, 1),
            "hook --pre ip=0 host=1 mtu=0 action=3 result=0\n"
            "S81atalk.sh stop\nS81atalk.sh start\nS80samba.sh stop\nS80samba.sh start\n"
            "S04crond.sh stop\nS04crond.sh start\nS99avahi.sh restart\n"
            "hook --post ip=0 host=1 mtu=0 action=3 result=1\n");
}

TEST_F(NetServiceTest, BadKindsAndFailures) {
  StandIns();
  EXPECT_EQ(VLIBNetService(VEMO_NET_SERVICE_SMB, 0, nullptr), -1);
  // Kinds outside the valid range fail with -1 and set the bad-parameter error code.
  EXPECT_EQ(VLIBNetService(VEMO_NET_SERVICE_SMB, 5, nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  RecordingStandIn(root_, "/usr/vemo/etc/rc.d/S80samba.sh", "exit 2\n");
  // A failing script's exit status becomes the call's result, and the start still runs after the
  // failed stop.
  EXPECT_EQ(Run(VEMO_NET_SERVICE_SMB, VEMO_NET_SERVICE_RESTART, nullptr, 2),
            "S80samba.sh stop\nS80samba.sh start\n");
  // 0 and 32 are both rejected.
  EXPECT_EQ(VEMOServiceConfServRestart(0), -1);
  EXPECT_EQ(VEMOServiceConfServRestart(32), -1);
}

// In a root without stand-ins nothing runs on the host: the start scripts and tools under
// "/usr/vemo", "/usr/sbin" and "/usr/bin/killall" are not found, and processes of the
// host found through the host's ps are not signalled.
TEST_F(NetServiceTest, WithoutStandInsNothingOnTheHostIsSignalledOrStarted) {
  const std::string bin = root_.Host("/../host-bin");
  std::vector<pid_t> daemons;
  for (const char* name : {"afpd", "smbd", "nmbd", "ftpd", "papd"}) {
    const std::string program = bin + "/" + name;
    // Writing and then removing the file clears the path so that symlink, which fails on an
    // existing path, can create the daemon-named link.
    vemo::testing::WriteHostFile(program, "");
    std::remove(program.c_str());
    ASSERT_EQ(symlink("/bin/sleep", program.c_str()), 0);
    daemons.push_back(Start(program, "60"));
  }
  // The loop relies on the kinds from STOP to RELOAD being consecutive values.
  for (int kind = VEMO_NET_SERVICE_STOP; kind <= VEMO_NET_SERVICE_RELOAD; ++kind) {
    // Only a negative result counts as an error here, since scripts that cannot be found may give
    // positive failures.
    EXPECT_GE(VLIBNetService(0xFFFFFFFFu, kind, nullptr), 0);
  }
  for (pid_t pid : daemons) {
    // With WNOHANG, a return of 0 means the child is still running; any other value means it
    // ended, for example from a signal.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "pid " << pid << " was signalled";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace
