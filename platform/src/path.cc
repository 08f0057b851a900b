/*
 * Builds and splits host path strings held in host_: Appliance maps an appliance path through the
 * current Env's Resolve, Child appends a name, and Parent and Name split at the last slash.
 */
#include "platform/path.h"

#include "platform/env.h"

namespace vemo::platform {

Path Path::Appliance(std::string_view appliance_path) {
  return Path(Env::Current()->Resolve(appliance_path));
}

Path Path::Child(std::string_view name) const {
  // An empty path has no children, rather than becoming "/name" or "name".
  if (host_.empty()) {
    return Path();
  }
  std::string child = host_;
  if (child.back() != '/') {
    child += '/';
  }
  child += name;
  return Path(std::move(child));
}

Path Path::Parent() const {
  const size_t slash = host_.find_last_of('/');
  if (slash == std::string::npos) {
    // With no slash the parent is the current directory "."; an empty path stays empty.
    return Path(host_.empty() ? std::string() : std::string("."));
  }
  // "/a/b" gives "/a", "/a" gives "/", and a trailing slash as in "/a/" gives "/a", whose Name is
  // empty.
  return Path(slash == 0 ? std::string("/") : host_.substr(0, slash));
}

std::string_view Path::Name() const {
  const size_t slash = host_.find_last_of('/');
  return slash == std::string::npos ? std::string_view(host_)
                                    : std::string_view(host_).substr(slash + 1);
}

}  // namespace vemo::platform
