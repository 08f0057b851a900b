/*
 * Creates one directory with `mode` through the current Env, returning 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int MakeDirectory(const Path& path, mode_t mode) {
  return Env::Current()->MakeDirectory(path, mode);
}

}  // namespace vemo::platform
