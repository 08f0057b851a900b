#include <stdlib.h>
#include <unistd.h>

#include "platform/files.h"

namespace vemo::platform {

std::string MakeTempFile(std::string pattern) {
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    return "";
  }
  close(fd);
  return pattern;
}

}  // namespace vemo::platform
