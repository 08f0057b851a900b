/*
 * Makes `name` a new hard link to `existing` through the current Env, returning 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int LinkFile(const Path& existing, const Path& name) {
  return Env::Current()->Link(existing, name);
}

}  // namespace vemo::platform
