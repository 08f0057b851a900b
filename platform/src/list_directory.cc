/*
 * Fills `names` with a directory's entry names through the current Env, returning 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int ListDirectory(const Path& path, std::vector<std::string>* names) {
  return Env::Current()->ListDirectory(path, names);
}

}  // namespace vemo::platform
