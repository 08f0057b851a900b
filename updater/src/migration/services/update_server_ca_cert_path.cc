#include <cerrno>
#include <string>

#include "core/file_status.h"
#include "core/log.h"
#include "core/proc.h"
#include "migration/services/service_steps.h"
#include "migration/services/shell_line.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kOldCert[] = "/usr/vemo/apache/conf/server-ca.crt";
constexpr char kInterCertDir[] = "/usr/vemo/etc/ssl/ssl.intercrt";
constexpr char kNewCert[] = "/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt";

// Runs `command`; false, logged, unless it ran and exited with status 0.
bool Run(const std::string& command) {
  if (VLIBCSystem(command.c_str()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d %s failed.(errno:%d/%m)", kSource, __LINE__, command.c_str(), errno);
    return false;
  }
  return true;
}

}  // namespace

int UpdateServerCACertPath(void) {
  using vemo::updater::ShellLine;
  using vemo::updater::ShellPath;
  if (!VLIBCFileExist(kOldCert)) {
    return 0;
  }
  if (!Run(ShellLine("/bin/mkdir", "-p " + ShellPath(kInterCertDir))) ||
      !Run(ShellLine("/bin/cp", ShellPath(kOldCert) + " " + ShellPath(kNewCert)))) {
    return -1;
  }
  VLIBCSystem(ShellLine("/bin/rm", ShellPath(kOldCert)).c_str());
  return 0;
}
