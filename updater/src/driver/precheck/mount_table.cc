#include "driver/precheck/mount_table.h"

#include <memory>
#include <string>

#include "platform/env.h"

namespace vemo::updater {
namespace {
struct MountTableCloser {
  void operator()(std::FILE* table) const { endmntent(table); }
};
}  // namespace

int ForEachMount(const std::function<bool(const mntent&)>& visit) {
  const std::string path = platform::Env::Current()->Resolve("/proc/mounts");
  std::unique_ptr<std::FILE, MountTableCloser> table(setmntent(path.c_str(), "re"));
  if (!table) {
    return -1;
  }
  mntent entry;
  char buffer[4096];
  while (getmntent_r(table.get(), &entry, buffer, sizeof buffer) != nullptr) {
    if (!visit(entry)) {
      break;
    }
  }
  return 0;
}

}  // namespace vemo::updater
