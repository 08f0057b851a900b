// The target of a symbolic link, read once for the path resolution beneath a root, the
// real appliance's link following and the program's own file.
#ifndef VEMO_PLATFORM_READ_LINK_H_
#define VEMO_PLATFORM_READ_LINK_H_

#include <string>

namespace vemo::platform {

// readlink(2) of the host path `path` into `target`: true, or false with errno set
// (EINVAL when `path` is not a symbolic link, ENAMETOOLONG for a target of PATH_MAX
// bytes or more).
bool ReadLink(const std::string& path, std::string* target);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_READ_LINK_H_
