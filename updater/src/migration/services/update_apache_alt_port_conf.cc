#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/proc.h"
#include "migration/services/service_steps.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kSitesAvailable[] = "/usr/vemo/etc/sites-available";
constexpr char kSitesEnabled[] = "/usr/vemo/etc/sites-enabled";

}  // namespace

int UpdateApacheAltPortConf(void) {
  const vemo::platform::Path available = vemo::platform::Path::Appliance(kSitesAvailable);
  const vemo::platform::Path enabled = vemo::platform::Path::Appliance(kSitesEnabled);
  struct stat st;
  if (vemo::platform::StatFile(available, &st) != 0 &&
      vemo::platform::StatFile(enabled, &st) != 0) {
    return 0;
  }
  // sed turns the "\n" of the replacement into a line break.
  std::vector<std::string> args = {"busybox",
                                   "find",
                                   available.str(),
                                   enabled.str(),
                                   "-type",
                                   "f",
                                   "-name",
                                   "*.alt_port*",
                                   "-exec",
                                   "sed",
                                   "-i",
                                   "s/RewriteEngine on/RewriteEngine on\\nRewriteOptions Inherit/g",
                                   "{}",
                                   ";"};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  if (VLIBCExecv("/bin/busybox", argv.data(), 1) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Fail to UpdateApacheAltPortConf", kSource, __LINE__);
  }
  return 0;
}
