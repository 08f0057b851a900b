#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/process.h"

namespace vemo::platform {

Path ProgramFile() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) {
      return Path();
    }
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      return Path::Host(std::move(path));
    }
    path.resize(path.size() * 2);  // the name may have been cut: read it again
  }
}

}  // namespace vemo::platform
