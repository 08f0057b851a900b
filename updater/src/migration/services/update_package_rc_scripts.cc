#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/env.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kRcDir[] = "/usr/local/etc/rc.d";
constexpr char kPackagesDir[] = "/var/packages";
constexpr std::string_view kScriptSuffix = ".sh";

// The names that the pattern "*.sh" matches in the directory `dir` (a host path), in
// order: names ending in ".sh" that do not start with a dot. Empty when the directory
// cannot be listed.
std::vector<std::string> StartScripts(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.size() >= kScriptSuffix.size() && name[0] != '.' &&
        name.compare(name.size() - kScriptSuffix.size(), kScriptSuffix.size(), kScriptSuffix) ==
            0) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int UpdatePackageRcScripts(void) {
  const vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string rc_dir = env->Resolve(kRcDir);
  const std::vector<std::string> scripts = StartScripts(rc_dir);
  if (scripts.empty()) {
    return -1;
  }
  for (const std::string& script : scripts) {
    // "foo.sh" belongs to the package "foo".
    std::string package = std::string(kPackagesDir) + "/" + script;
    package.resize(package.size() - kScriptSuffix.size());
    struct stat st;
    if (stat(env->Resolve(package).c_str(), &st) != 0) {
      continue;
    }
    const std::string path = rc_dir + "/" + script;
    if (unlink(path.c_str()) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to remove [%s], errno=%m", kSource, __LINE__, path.c_str());
    }
  }
  return 0;
}
