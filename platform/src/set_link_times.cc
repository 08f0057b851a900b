/*
 * Like SetFileTimes, but changes a symbolic link's own times rather than its target's.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int SetLinkTimes(const Path& path, const struct timespec times[2]) {
  return Env::Current()->SetLinkTimes(path, times);
}

}  // namespace vemo::platform
