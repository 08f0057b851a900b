/*
 * Status of a path through the current Env's link status, which describes a final symbolic link
 * itself.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int LinkStatFile(const Path& path, struct stat* out) {
  return Env::Current()->LinkStatus(path, out);
}

}  // namespace vemo::platform
