/*
 * Sets a path's access and modification times, times[0] and times[1], through the current Env's
 * link-following call.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int SetFileTimes(const Path& path, const struct timespec times[2]) {
  return Env::Current()->SetTimes(path, times);
}

}  // namespace vemo::platform
