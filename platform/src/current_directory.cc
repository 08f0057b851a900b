/*
 * Reads the working directory with getcwd(3), which allocates a buffer of any length; the
 * unique_ptr frees it.
 */
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/working_directory.h"

namespace vemo::platform {

int CurrentDirectory(std::string* out) {
  const std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), std::free);
  if (!path) {
    return -1;
  }
  *out = path.get();
  return 0;
}

}  // namespace vemo::platform
