// Resolution beneath a root: an absolute appliance path walked component by component
// from the root, symbolic links followed as if the root were "/" (an absolute target
// starts again at the root, ".." stops there), so that no path leaves the root.
#ifndef VEMO_PLATFORM_BENEATH_ROOT_H_
#define VEMO_PLATFORM_BENEATH_ROOT_H_

#include <string>
#include <string_view>

namespace vemo::platform {

// The links followed for one path before ELOOP, as the kernel's limit.
constexpr int kMaxLinks = 40;

// The host path of the absolute appliance path `path` beneath `root` (an absolute
// folder without a trailing slash). The links of every folder on the way are followed;
// the last component's only when `follow_last` is set. "" with errno ELOOP after 40
// links, ENAMETOOLONG for a path longer than PATH_MAX.
std::string ResolveBeneathRoot(const std::string& root, std::string_view path, bool follow_last);

// Whether the absolute path `path` is the folder `dir` or lies beneath it (trailing
// slashes of either ignored).
bool IsWithin(std::string_view path, std::string_view dir);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_BENEATH_ROOT_H_
