/*
 * Removes a non-directory name through the current Env's unlink, returning 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int RemoveFile(const Path& path) {
  return Env::Current()->Unlink(path);
}

}  // namespace vemo::platform
