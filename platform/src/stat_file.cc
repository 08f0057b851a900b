#include "platform/files.h"

namespace vemo::platform {

int StatFile(const std::string& path, struct stat* out) {
  return stat(path.c_str(), out);
}

}  // namespace vemo::platform
