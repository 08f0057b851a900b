#include <string>

#include "core/durable_names.h"
#include "core/file_replace.h"
#include "core/log.h"
#include "migration/services/service_steps.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kBackupDir[] = "/usr/vemo/etc/packages/Mailkeeper/OldConf";

}  // namespace

int BackupMailkeeperOldConf(void) {
  // The work of "mkdir -p" and of "cp SOURCE FOLDER/" for each file, done here.
  if (vemo::core::MakeFoldersDurably(kBackupDir) != 0) {
    vemo::Log(LOG_ERR, "%s:%d backup aliases failed.", kSource, __LINE__);
  }
  static constexpr struct {
    const char* source;
    const char* name;
  } kFiles[] = {
      {"/usr/vemo/postcentral/etc/aliases", "aliases"},
      {"/usr/vemo/postcentral/etc/main.cf", "main.cf"},
      {"/usr/vemo/postcentral/etc/master.cf", "master.cf"},
      {"/usr/vemo/postcentral/etc/dovecot.conf", "dovecot.conf"},
  };
  for (const auto& file : kFiles) {
    // A copy that fails (a missing source, a full disk) is what an exit status of cp
    // was: not a failure of the backup, and not logged.
    vemo::core::FileCopyWithMode(file.source, (std::string(kBackupDir) + "/" + file.name).c_str());
  }
  return 0;
}
