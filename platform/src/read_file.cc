/*
 * Reads a whole file into `content`, which is cleared even when the open fails; returns 0 or -1.
 */
#include "platform/env.h"
#include "platform/files.h"

namespace vemo::platform {

int ReadFile(const Path& path, std::string* content) {
  File file = File::Open(path, O_RDONLY);
  content->clear();
  return file ? file.ReadAll(content) : -1;
}

}  // namespace vemo::platform
