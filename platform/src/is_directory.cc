/*
 * Follows symbolic links, so a link to a directory counts; any stat failure gives false.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

bool IsDirectory(const Path& path) {
  struct stat st;
  return StatFile(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vemo::platform
