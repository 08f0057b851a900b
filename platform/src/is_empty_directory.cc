/*
 * True only for a directory whose listing succeeds with no names; an unlistable directory counts
 * as not empty.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

bool IsEmptyDirectory(const Path& path) {
  std::vector<std::string> names;
  return IsDirectory(path) && ListDirectory(path, &names) == 0 && names.empty();
}

}  // namespace vemo::platform
