// The process's environment and the inverse of path resolution, common to every build;
// which environment a process gets is the build's choice (development_env.cc or
// shipped_env.cc).
#include <string>

#include "platform/env.h"

namespace vemo::platform {
namespace {

Env* installed = nullptr;

}  // namespace

Env* Env::Current() {
  if (installed == nullptr) {
    static std::unique_ptr<Env> from_environment = FromEnvironment();
    installed = from_environment.get();
  }
  return installed;
}

std::string AppliancePath(std::string_view path) {
  const std::string& root = Env::Current()->Root();
  if (!root.empty() && path.size() > root.size() && path.substr(0, root.size()) == root &&
      path[root.size()] == '/') {
    path.remove_prefix(root.size());
  }
  return std::string(path);
}

Env* Env::Install(Env* env) {
  Env* previous = Current();
  installed = env;
  return previous;
}

}  // namespace vemo::platform
