/*
 * Removes an empty directory through the current Env, returning 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int RemoveDirectory(const Path& path) {
  return Env::Current()->RemoveDirectory(path);
}

}  // namespace vemo::platform
