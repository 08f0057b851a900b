/*
 * Enters a folder by its resolved host path, as chdir(2).
 */
#include <unistd.h>

#include "platform/working_directory.h"

namespace vemo::platform {

int ChangeDirectory(const Path& path) {
  return chdir(path.c_str());
}

}  // namespace vemo::platform
