#include <signal.h>

#include <string>

#include "core/file_lock.h"
#include "core/file_status.h"
#include "core/key_value.h"
#include "core/log.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/path.h"
#include "service/net_service.h"
#include "service/plugin.h"

namespace {

constexpr char kSource[] = "vlib_net_service";
constexpr char kRcDir[] = "/usr/vemo/etc/rc.d/";
constexpr char kKillall[] = "/usr/bin/killall";
// How long a call waits for another one acting on the services.
constexpr int kLockSeconds = 30;

// Runs the start script `script` of rc.d with up to two words; 1 when it fails, else 0.
int RunScript(const char* script, const char* word, const char* second_word = nullptr) {
  const std::string path = std::string(kRcDir) + script;
  return VLIBCExec(path.c_str(), word, second_word, nullptr, nullptr) == 0 ? 0 : 1;
}

// Sends HUP to every process named in `names` through the shell's killall. Whether a
// process matched is not a failure.
void HangUpByName(const char* names) {
  vemo::platform::Env* env = vemo::platform::Env::Current();
  VLIBCSystem(
      (vemo::platform::ShellQuote(env->Program(kKillall)) + " -HUP " + names + " > /dev/null 2>&1")
          .c_str());
}

// HUP to the pid of `pid_file` when the file exists (a server without one is not
// running); 1 when the signal cannot be sent.
int HangUpByPidFile(const char* pid_file) {
  if (!VLIBCFileExist(pid_file)) {
    return 0;
  }
  return VLIBCProcSignalByPidFile(pid_file, SIGHUP) == 0 ? 0 : 1;
}

// The feature probes. AFP and SMB run when their daemons show in the ps listing; FTP is
// enabled when "runftp" of the settings is "yes"; the network backup service is enabled
// when "runnetbkp" is "yes"; the kernel NFS server runs when "[nfsd]" shows.
bool AfpRuns() {
  return VLIBCProcIsProcAlive("afpd") == 1;
}
bool SmbRuns() {
  return VLIBCProcIsProcAlive("smbd") == 1;
}
bool FtpEnabled() {
  return VLIBCFileCheckKeyValue(VEMO_INFO_FILE, "runftp", "yes", 0) == 1;
}
bool NetworkBackupEnabled() {
  return VLIBCFileCheckKeyValue(VEMO_INFO_FILE, "runnetbkp", "yes", 0) == 1;
}
bool NfsServerRuns() {
  return VLIBCProcIsProcAlive("[nfsd]") == 1;
}

// What a reload does for a row of the table.
enum class Reload {
  kNothing,
  kAsRestart,  // the same as a restart
  kWord,       // the script with the row's word
  kPidFile,    // HUP to the pid in the row's file, when it exists
};

struct Row {
  unsigned int bit;
  const char* script;  // the start script, or NULL
  bool restart_word;   // a restart runs "restart" (else "stop", then "start")
  Reload reload;
  const char* reload_word;  // the script's reload word or the pid file
  unsigned int skipped_by;  // the row does nothing when this bit is in the mask
  int (*custom)(int kind);  // a row with actions of its own
};

int ScriptAction(const Row& row, int kind) {
  switch (kind) {
    case VEMO_NET_SERVICE_STOP:
      return RunScript(row.script, "stop");
    case VEMO_NET_SERVICE_START:
      return RunScript(row.script, "start");
    case VEMO_NET_SERVICE_RESTART:
      return row.restart_word ? RunScript(row.script, "restart")
                              : RunScript(row.script, "stop") + RunScript(row.script, "start");
    default:
      switch (row.reload) {
        case Reload::kNothing:
          return 0;
        case Reload::kAsRestart:
          return ScriptAction(row, VEMO_NET_SERVICE_RESTART);
        case Reload::kWord:
          return RunScript(row.script, row.reload_word);
        case Reload::kPidFile:
          return HangUpByPidFile(row.reload_word);
      }
  }
  return 0;
}

int Atalk(int kind) {
  if (kind != VEMO_NET_SERVICE_RELOAD) {
    return ScriptAction({0, "S81atalk.sh", false, Reload::kNothing, nullptr, 0, nullptr}, kind);
  }
  if (AfpRuns()) {
    HangUpByName("afpd");
    VLIBCExec(kKillall, "-HUP", "papd", nullptr, nullptr);
  }
  return 0;
}

int Samba(int kind) {
  if (kind != VEMO_NET_SERVICE_RELOAD) {
    return ScriptAction({0, "S80samba.sh", false, Reload::kNothing, nullptr, 0, nullptr}, kind);
  }
  if (SmbRuns()) {
    HangUpByName("nmbd smbd");
  }
  return 0;
}

int Ftp(int kind) {
  switch (kind) {
    case VEMO_NET_SERVICE_STOP:
      return RunScript("S99ftpd.sh", "stop");
    case VEMO_NET_SERVICE_START:
      return FtpEnabled() ? RunScript("S99ftpd.sh", "start") : 0;
    case VEMO_NET_SERVICE_RESTART: {
      const int failed = VLIBCProcKill("ftpd", 0) < 0 ? 1 : 0;
      return failed + (FtpEnabled() ? RunScript("S99ftpd.sh", "start") : 0);
    }
    default:
      if (FtpEnabled()) {
        HangUpByName("ftpd");
      }
      return 0;
  }
}

// The SFTP server is switched by the FTP component's script: "sftp" and the action.
int Sftp(int kind) {
  static const char* const kWords[] = {"", "stop", "start", "restart", "reload"};
  return RunScript("S99ftpd.sh", "sftp", kWords[kind]);
}

// The database-backed media services stop in one order and start in the other.
int DatabaseGroup(int kind) {
  static const char* const kStopOrder[] = {"S82surveillance.sh", "S86vemowmx.sh",
                                           "S66vemoindexd.sh",   "S23vemologd.sh",
                                           "S20pgsql.sh",        "S21mysql.sh"};
  static const char* const kStartOrder[] = {"S20pgsql.sh",    "S21mysql.sh",
                                            "S23vemologd.sh", "S66vemoindexd.sh",
                                            "S86vemowmx.sh",  "S82surveillance.sh"};
  int failed = 0;
  if (kind == VEMO_NET_SERVICE_STOP || kind == VEMO_NET_SERVICE_START) {
    const char* word = kind == VEMO_NET_SERVICE_STOP ? "stop" : "start";
    for (const char* script : kind == VEMO_NET_SERVICE_STOP ? kStopOrder : kStartOrder) {
      failed += RunScript(script, word);
    }
    return failed;
  }
  // Restart and reload: the services stop, the databases restart, the services start.
  for (int i = 0; i < 4; ++i) {
    failed += RunScript(kStopOrder[i], "stop");
  }
  failed += RunScript("S20pgsql.sh", "restart") + RunScript("S21mysql.sh", "restart");
  for (int i = 2; i < 6; ++i) {
    failed += RunScript(kStartOrder[i], "start");
  }
  return failed;
}

// Backup tasks: stopping cancels every running task and stops the network backup
// service (its start script S84netbkp.sh); starting starts that service when enabled.
int Backup(int kind) {
  constexpr char kCancelAll[] = "/usr/vemo/bin/backup_taskcancel_all";
  if (kind == VEMO_NET_SERVICE_STOP) {
    int failed = 0;
    if (VLIBCFileExist(kCancelAll)) {
      failed += VLIBCExec(kCancelAll, nullptr, nullptr, nullptr, nullptr) == 0 ? 0 : 1;
    }
    return failed + RunScript("S84netbkp.sh", "stop");
  }
  if (kind == VEMO_NET_SERVICE_START && NetworkBackupEnabled()) {
    return RunScript("S84netbkp.sh", "start");
  }
  return 0;
}

int Printing(int kind) {
  int failed = 0;
  for (const char* script : {"S55cupsd.sh", "S56gcpd.sh"}) {
    failed += ScriptAction({0, script, true, Reload::kWord, "reload", 0, nullptr}, kind);
  }
  return failed;
}

int Nfs(int kind) {
  if (kind != VEMO_NET_SERVICE_RELOAD) {
    return ScriptAction({0, "S83nfsd.sh", true, Reload::kNothing, nullptr, 0, nullptr}, kind);
  }
  if (NfsServerRuns()) {
    return VLIBCExec("/usr/sbin/exportfs", "-ar", nullptr, nullptr, nullptr) == 0 ? 0 : 1;
  }
  return 0;
}

// Stopping removes the marks of a recovery; nothing else acts on them.
int RecoveryMarks(int kind) {
  if (kind == VEMO_NET_SERVICE_STOP) {
    for (const char* mark : {"/tmp/do_recover.chk", "/tmp/do_recover_status.chk"}) {
      vemo::platform::RemoveFile(vemo::platform::Path::Appliance(mark));
    }
  }
  return 0;
}

int Nothing(int) {
  return 0;
}

// The services in the order they are acted on.
const Row kRows[] = {
    {VEMO_NET_SERVICE_ATALK, nullptr, false, Reload::kNothing, nullptr, 0, Atalk},
    {VEMO_NET_SERVICE_SMB, nullptr, false, Reload::kNothing, nullptr, 0, Samba},
    {VEMO_NET_SERVICE_FTP, nullptr, false, Reload::kNothing, nullptr, 0, Ftp},
    {VEMO_NET_SERVICE_SFTP, nullptr, false, Reload::kNothing, nullptr, 0, Sftp},
    {VEMO_NET_SERVICE_MEDIA, "S86vemowmx.sh", true, Reload::kAsRestart, nullptr,
     VEMO_NET_SERVICE_DB_GROUP, nullptr},
    {VEMO_NET_SERVICE_MARK_800, nullptr, false, Reload::kNothing, nullptr, 0, Nothing},
    {VEMO_NET_SERVICE_INDEXER, "S66vemoindexd.sh", true, Reload::kAsRestart, nullptr,
     VEMO_NET_SERVICE_DB_GROUP, nullptr},
    {VEMO_NET_SERVICE_DB_GROUP, nullptr, false, Reload::kNothing, nullptr, 0, DatabaseGroup},
    {VEMO_NET_SERVICE_BACKUP, nullptr, false, Reload::kNothing, nullptr, 0, Backup},
    {VEMO_NET_SERVICE_HTTP_SYS, "S97apache-sys.sh", true, Reload::kPidFile,
     "/var/run/httpd-sys.pid", 0, nullptr},
    {VEMO_NET_SERVICE_HTTP_USER, "S97apache-user.sh", true, Reload::kPidFile,
     "/var/run/httpd-user.pid", 0, nullptr},
    {VEMO_NET_SERVICE_HTTP_WEBDAV, "S97apache-webdav.sh", true, Reload::kPidFile,
     "/var/run/httpd-webdav.pid", 0, nullptr},
    {VEMO_NET_SERVICE_MARK_200, nullptr, false, Reload::kNothing, nullptr, 0, Nothing},
    {VEMO_NET_SERVICE_PRINTING, nullptr, false, Reload::kNothing, nullptr, 0, Printing},
    {VEMO_NET_SERVICE_CRON, "S04crond.sh", false, Reload::kPidFile, "/var/run/crond.pid", 0,
     nullptr},
    {VEMO_NET_SERVICE_THUMBNAIL, "S77vemomkthumbd.sh", false, Reload::kNothing, nullptr, 0,
     nullptr},
    {VEMO_NET_SERVICE_VIDEO_CONVERT, "S88vemomkflvd.sh", false, Reload::kNothing, nullptr, 0,
     nullptr},
    {VEMO_NET_SERVICE_SURVEILLANCE, "S82surveillance.sh", false, Reload::kNothing, nullptr,
     VEMO_NET_SERVICE_DB_GROUP, nullptr},
    {VEMO_NET_SERVICE_NFS, nullptr, false, Reload::kNothing, nullptr, 0, Nfs},
    {VEMO_NET_SERVICE_RECOVERY_MARKS, nullptr, false, Reload::kNothing, nullptr, 0, RecoveryMarks},
    {VEMO_NET_SERVICE_MDNS, "S99avahi.sh", true, Reload::kNothing, nullptr, 0, nullptr},
    {VEMO_NET_SERVICE_RELAY, "S13vemorelayd.sh", true, Reload::kWord, "hup", 0, nullptr},
    {VEMO_NET_SERVICE_LOGD, "S23vemologd.sh", true, Reload::kNothing, nullptr, 0, nullptr},
    {VEMO_NET_SERVICE_ISCSI, "S78iscsitrg.sh", true, Reload::kNothing, nullptr, 0, nullptr},
    {VEMO_NET_SERVICE_LDAP_CLIENT, "S11nslcd.sh", true, Reload::kNothing, nullptr, 0, nullptr},
    {VEMO_NET_SERVICE_LDAP_SERVER, "S10slapd.sh", true, Reload::kNothing, nullptr, 0, nullptr},
};

// The services each event bit concerns.
unsigned int EventServices(unsigned int flags) {
  unsigned int mask = 0;
  if (flags & VEMO_NET_EVENT_IP_CHANGE) {
    mask |= 0x160005u;
  }
  if (flags & VEMO_NET_EVENT_HOSTNAME_CHANGE) {
    mask |= 0x20005u;
  }
  if (flags & VEMO_NET_EVENT_MTU_CHANGE) {
    mask |= 0x7c7fd7fdu;
  }
  return mask;
}

// Holds the service lock for the length of a call.
class ServiceLock {
 public:
  ServiceLock() : held_(VLIBCFileLock(VLIBC_LOCK_SRVMGR | LOCK_EX | LOCK_NB, kLockSeconds) == 0) {}
  ServiceLock(const ServiceLock&) = delete;
  ServiceLock& operator=(const ServiceLock&) = delete;
  ~ServiceLock() {
    if (held_) {
      VLIBCFileUnlock(VLIBC_LOCK_SRVMGR);
    }
  }
  bool held() const { return held_; }

 private:
  bool held_;
};

// The "service" plug-ins of one call, run around the actions.
class ServicePlugins {
 public:
  ServicePlugins() = default;
  ServicePlugins(const ServicePlugins&) = delete;
  ServicePlugins& operator=(const ServicePlugins&) = delete;
  ~ServicePlugins() { VEMOPluginExit(&handle_); }

  bool Init(const VEMO_NET_EVENT& event, int kind) {
    if (VEMOPluginInit("service", "service", &handle_) != 0) {
      return false;
    }
    VEMOPluginSetArgInt(&handle_, "SERVICE_IP_CHANGE",
                        (event.flags & VEMO_NET_EVENT_IP_CHANGE) ? 1 : 0);
    VEMOPluginSetArgInt(&handle_, "SERVICE_HOSTNAME_CHANGE",
                        (event.flags & VEMO_NET_EVENT_HOSTNAME_CHANGE) ? 1 : 0);
    VEMOPluginSetArgInt(&handle_, "SERVICE_MTU_CHANGE",
                        (event.flags & VEMO_NET_EVENT_MTU_CHANGE) ? 1 : 0);
    VEMOPluginSetArgInt(&handle_, "SERVICE_DAEMON_ACTION", kind);
    VEMOPluginSetArgInt(&handle_, "RESULT", 0);
    return true;
  }

  void Run(int action, int result) {
    VEMOPluginSetArgInt(&handle_, "RESULT", result);
    if (VEMOPluginAction(action, &handle_) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Fail to execute service plugin (%s)", kSource, __LINE__,
                action == VEMO_PLUGIN_ACTION_PRE ? "PRE" : "POST");
    }
  }

 private:
  VEMO_PLUGIN_HANDLE handle_ = {};
};

}  // namespace

int VLIBNetService(unsigned int mask, int kind, const VEMO_NET_EVENT* pEvent) {
  if (kind < VEMO_NET_SERVICE_STOP || kind > VEMO_NET_SERVICE_RELOAD) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  ServiceLock lock;
  if (!lock.held()) {
    vemo::Log(LOG_ERR, "%s(%d): lock failed", kSource, __LINE__);
    return -1;
  }
  ServicePlugins plugins;
  if (pEvent != nullptr) {
    if (!plugins.Init(*pEvent, kind)) {
      return -1;
    }
    plugins.Run(VEMO_PLUGIN_ACTION_PRE, 0);
    mask |= EventServices(pEvent->flags);
  }
  int failed = 0;
  for (const Row& row : kRows) {
    if (!(mask & row.bit) || (mask & row.skipped_by)) {
      continue;
    }
    failed += row.custom != nullptr ? row.custom(kind) : ScriptAction(row, kind);
  }
  if (pEvent != nullptr) {
    plugins.Run(VEMO_PLUGIN_ACTION_POST, failed);
  }
  return failed;
}
