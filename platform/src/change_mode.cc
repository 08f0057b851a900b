/*
 * Changes a path's mode through the current Env, where the simulation sees it.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int ChangeMode(const Path& path, mode_t mode) {
  return Env::Current()->ChangeMode(path, mode);
}

}  // namespace vemo::platform
