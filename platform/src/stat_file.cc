/*
 * Forwards a file status query to the installed Env and returns its result unchanged.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int StatFile(const Path& path, struct stat* out) {
  return Env::Current()->Status(path, out);
}

}  // namespace vemo::platform
