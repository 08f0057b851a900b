/*
 * Reads a symbolic link's target with a single readlink call into a PATH_MAX buffer.
 */
#include "read_link.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

namespace vemo::platform {

bool ReadLink(const std::string& path, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0) {
    return false;
  }
  // readlink neither terminates nor reports truncation, so a target that fills the buffer cannot
  // be told from a cut one and is refused.
  if (static_cast<size_t>(length) == sizeof buffer) {
    errno = ENAMETOOLONG;  // the target may have been cut
    return false;
  }
  target->assign(buffer, static_cast<size_t>(length));
  return true;
}

}  // namespace vemo::platform
