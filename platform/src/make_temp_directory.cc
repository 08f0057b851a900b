#include <stdlib.h>

#include "platform/files.h"

namespace vemo::platform {

std::string MakeTempDirectory(std::string pattern) {
  return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

}  // namespace vemo::platform
