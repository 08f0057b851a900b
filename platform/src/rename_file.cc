/*
 * Renames or moves `from` to `to` through the current Env, returning 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int RenameFile(const Path& from, const Path& to) {
  return Env::Current()->Rename(from, to);
}

}  // namespace vemo::platform
