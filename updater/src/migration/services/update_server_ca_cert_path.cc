#include <cerrno>
#include <string>
#include <string_view>

#include "core/durable_names.h"
#include "core/file_replace.h"
#include "core/file_status.h"
#include "core/log.h"
#include "migration/services/service_steps.h"
#include "migration/services/shell_line.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kOldCert[] = "/usr/vemo/apache/conf/server-ca.crt";
constexpr char kInterCertDir[] = "/usr/vemo/etc/ssl/ssl.intercrt";
constexpr char kNewCert[] = "/usr/vemo/etc/ssl/ssl.intercrt/server-ca.crt";

// Logs the failure, with `error` (errno as the failure left it), of the work that the
// shell line of `program` with `arguments` does.
void LogFailed(int error, std::string_view program, const std::string& arguments) {
  const std::string command = vemo::updater::ShellLine(program, arguments);
  errno = error;
  vemo::Log(LOG_ERR, "%s:%d %s failed.(errno:%d/%m)", kSource, __LINE__, command.c_str(), error);
}

}  // namespace

int UpdateServerCACertPath(void) {
  using vemo::updater::ShellPath;
  if (!VLIBCFileExist(kOldCert)) {
    return 0;
  }
  // The work of "mkdir -p", "cp" and "rm", done here; messages name the command. The copy
  // is durable before the old certificate goes.
  if (vemo::core::MakeFoldersDurably(kInterCertDir) != 0) {
    const int error = errno;
    LogFailed(error, "/bin/mkdir", "-p " + ShellPath(kInterCertDir));
    return -1;
  }
  if (vemo::core::FileCopyWithMode(kOldCert, kNewCert) != 0) {
    const int error = errno;
    LogFailed(error, "/bin/cp", ShellPath(kOldCert) + " " + ShellPath(kNewCert));
    return -1;
  }
  vemo::core::RemoveFileDurably(kOldCert);
  return 0;
}
