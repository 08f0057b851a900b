/*
 * Reports whether a path exists using the link status, so a dangling symbolic link still counts as
 * existing.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

bool Exists(const Path& path) {
  struct stat st;
  return LinkStatFile(path, &st) == 0;
}

}  // namespace vemo::platform
