/*
 * Flushes a folder's entries to disk through the installed Env and returns its result.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int SyncDirectory(const Path& path) {
  return Env::Current()->SyncDirectory(path);
}

}  // namespace vemo::platform
