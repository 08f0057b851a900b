#include "core/durable_names.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/path.h"

namespace vemo::core {
namespace {

// Makes `path` and the missing folders above it; `mode` is 0777 less the umask, and
// the folders above `path` (`last` false) also get the owner's write and search bits.
int MakeFolders(const platform::Path& path, mode_t mode, bool last) {
  if (platform::IsDirectory(path)) {
    return 0;
  }
  const platform::Path parent = path.Parent();
  if (parent != path && MakeFolders(parent, mode, false) != 0) {
    return -1;
  }
  if (platform::MakeDirectory(path, 0777) != 0) {
    // Something else above the last folder makes the folder below it fail (ENOTDIR).
    const int error = errno;
    if (error == EEXIST && (!last || platform::IsDirectory(path))) {
      return 0;
    }
    errno = error;
    return -1;
  }
  const mode_t above = mode | S_IWUSR | S_IXUSR;
  if (!last && above != mode && platform::ChangeMode(path, above) != 0) {
    return -1;
  }
  return platform::SyncDirectory(parent);
}

}  // namespace

int MakeFoldersDurably(const char* appliance_path) {
  const mode_t mask = umask(0);
  umask(mask);
  return MakeFolders(platform::Path::Appliance(appliance_path), 0777 & ~mask, true);
}

int RemoveFileDurably(const char* appliance_path) {
  const platform::Path path = platform::Path::Appliance(appliance_path);
  if (platform::RemoveFile(path) != 0) {
    return -1;
  }
  return platform::SyncDirectory(path.Parent());
}

}  // namespace vemo::core
