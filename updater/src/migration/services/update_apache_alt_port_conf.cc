#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/proc.h"
#include "migration/services/service_steps.h"
#include "platform/env.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kSitesAvailable[] = "/usr/vemo/etc/sites-available";
constexpr char kSitesEnabled[] = "/usr/vemo/etc/sites-enabled";

}  // namespace

int UpdateApacheAltPortConf(void) {
  const vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string available = env->Resolve(kSitesAvailable);
  const std::string enabled = env->Resolve(kSitesEnabled);
  struct stat st;
  if (stat(available.c_str(), &st) != 0 && stat(enabled.c_str(), &st) != 0) {
    return 0;
  }
  // sed turns the "\n" of the replacement into a line break.
  std::vector<std::string> args = {
      "busybox", "find",
      available, enabled,
      "-type",   "f",
      "-name",   "*.alt_port*",
      "-exec",   "sed",
      "-i",      "s/RewriteEngine on/RewriteEngine on\\nRewriteOptions Inherit/g",
      "{}",      ";"};
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  if (VLIBCExecv("/bin/busybox", argv.data(), 1) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Fail to UpdateApacheAltPortConf", kSource, __LINE__);
  }
  return 0;
}
