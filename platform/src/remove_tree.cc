/*
 * Removes a path and, for a directory, everything beneath it, depth first; a path already gone
 * counts as removed. Symbolic links are removed themselves, never followed, because the check uses
 * the link status. The first failure stops the walk.
 */
#include <cerrno>

#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int RemoveTree(const Path& path) {
  struct stat st;
  if (LinkStatFile(path, &st) != 0) {
    return errno == ENOENT ? 0 : -1;
  }
  if (!S_ISDIR(st.st_mode)) {
    return RemoveFile(path) != 0 && errno != ENOENT ? -1 : 0;
  }
  std::vector<std::string> names;
  if (ListDirectory(path, &names) != 0) {
    return -1;
  }
  for (const std::string& name : names) {
    if (RemoveTree(path.Child(name)) != 0) {
      return -1;
    }
  }
  return RemoveDirectory(path) != 0 && errno != ENOENT ? -1 : 0;
}

}  // namespace vemo::platform
