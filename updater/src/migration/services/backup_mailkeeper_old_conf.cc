#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "migration/services/service_steps.h"
#include "migration/services/shell_line.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kBackupDir[] = "/usr/vemo/etc/packages/Mailkeeper/OldConf/";

}  // namespace

int BackupMailkeeperOldConf(void) {
  const std::string mkdir = vemo::updater::ShellLine(
      "/bin/mkdir", "-p " + vemo::updater::ShellPath("/usr/vemo/etc/packages/Mailkeeper/OldConf") +
                        " > /dev/null 2>&1");
  if (VLIBCSystem(mkdir.c_str()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d backup aliases failed.", kSource, __LINE__);
  }
  static constexpr struct {
    const char* source;
    const char* failure;
  } kFiles[] = {
      {"/usr/vemo/postcentral/etc/aliases", "%s:%d backup aliases failed."},
      {"/usr/vemo/postcentral/etc/main.cf", "%s:%d backup main.cf failed."},
      {"/usr/vemo/postcentral/etc/master.cf", "%s:%d backup master.cf failed."},
      {"/usr/vemo/postcentral/etc/dovecot.conf", "%s:%d backup dovecot.conf failed."},
  };
  const vemo::platform::Path target = vemo::platform::Path::Appliance(kBackupDir);
  for (const auto& file : kFiles) {
    // A missing source makes cp exit with a status, which is not a failure of the backup.
    if (VLIBCExec("/bin/cp", vemo::platform::Path::Appliance(file.source).c_str(), target.c_str(),
                  nullptr, nullptr) < 0) {
      vemo::Log(LOG_ERR, file.failure, kSource, __LINE__);
    }
  }
  return 0;
}
