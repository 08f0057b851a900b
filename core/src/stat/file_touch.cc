/*
 * Makes sure a regular file exists at a path. An existing one is left as it is, times included;
 * otherwise the path is opened for writing, which creates it.
 */
#include "core/file_status.h"
#include "core/log.h"
#include "platform/file.h"

namespace {
constexpr char kSource[] = "file_touch";
}  // namespace

int VLIBCFileTouch(const char* path) {
  if (path == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d Bad parameters", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VLIBCFileExist(path)) {
    return 0;
  }
  const vemo::platform::Path resolved = vemo::platform::Path::Appliance(path);
  vemo::platform::File file = vemo::platform::File::OpenStream(resolved, "w");
  // A path that cannot be opened for writing, such as a directory, ends here with a log line.
  if (!file) {
    vemo::Log(LOG_ERR, "%s:%d file exist: %s, errno=%m", kSource, __LINE__, resolved.c_str());
    return -1;
  }
  return 0;
}
