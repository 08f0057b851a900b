/*
 * Creates a directory and its missing ancestors with mode 0755, parents first; an EEXIST that
 * leaves a directory in place still succeeds, so a concurrent creator does not cause a failure.
 */
#include <cerrno>

#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int MakeDirectories(const Path& path) {
  if (IsDirectory(path)) {
    return 0;
  }
  const Path parent = path.Parent();
  if (parent != path && MakeDirectories(parent) != 0) {
    return -1;
  }
  if (MakeDirectory(path, 0755) != 0 && !(errno == EEXIST && IsDirectory(path))) {
    return -1;
  }
  return 0;
}

}  // namespace vemo::platform
