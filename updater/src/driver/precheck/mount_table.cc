/*
 * Opens /proc/mounts under the appliance root and reads it entry by entry with getmntent_r,
 * passing each entry to `visit`.
 */
#include "driver/precheck/mount_table.h"

#include "platform/file.h"

namespace vemo::updater {

int ForEachMount(const std::function<bool(const mntent&)>& visit) {
  platform::File table = platform::File::OpenStream(platform::Path::Appliance("/proc/mounts"), "r");
  std::FILE* stream = table.Stream("r");
  if (stream == nullptr) {
    return -1;
  }
  mntent entry;
  char buffer[4096];
  // Entry strings point into `buffer`, so they are valid only during that `visit` call.
  while (getmntent_r(stream, &entry, buffer, sizeof buffer) != nullptr) {
    if (!visit(entry)) {
      break;
    }
  }
  // Stopping early through `visit` still counts as success.
  return 0;
}

}  // namespace vemo::updater
