#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "migration/services/service_steps.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

constexpr char kSource[] = "updater_lib";
constexpr char kRcDir[] = "/usr/local/etc/rc.d";
constexpr char kPackagesDir[] = "/var/packages";
constexpr std::string_view kScriptSuffix = ".sh";

// The names that the pattern "*.sh" matches in the directory `dir`, in order: names
// ending in ".sh" that do not start with a dot. Empty when the directory cannot be
// listed.
std::vector<std::string> StartScripts(const vemo::platform::Path& dir) {
  std::vector<std::string> entries;
  std::vector<std::string> names;
  if (vemo::platform::ListDirectory(dir, &entries) != 0) {
    return names;
  }
  for (std::string& name : entries) {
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
  const vemo::platform::Path rc_dir = vemo::platform::Path::Appliance(kRcDir);
  const std::vector<std::string> scripts = StartScripts(rc_dir);
  if (scripts.empty()) {
    return -1;
  }
  for (const std::string& script : scripts) {
    // "foo.sh" belongs to the package "foo".
    std::string package = std::string(kPackagesDir) + "/" + script;
    package.resize(package.size() - kScriptSuffix.size());
    struct stat st;
    if (vemo::platform::StatFile(vemo::platform::Path::Appliance(package), &st) != 0) {
      continue;
    }
    const vemo::platform::Path path = rc_dir.Child(script);
    if (vemo::platform::RemoveFile(path) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Failed to remove [%s], errno=%m", kSource, __LINE__, path.c_str());
    }
  }
  return 0;
}
