#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/env.h"

namespace vemo::platform {
namespace {

Env* installed = nullptr;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::unique_ptr<Env> Env::FromEnvironment() {
  std::string root = Variable("VEMO_SYSROOT");
  std::string syslog_file = Variable("VEMO_SYSLOG_FILE");
  if (!root.empty() && root[0] != '/') {
    // The programs change directory (into the patch directory): fix the root first.
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) {
      root = std::string(cwd) + "/" + root;
    }
  }
  while (!root.empty() && root.back() == '/') {
    root.pop_back();
  }
  if (root.empty()) {
    return NewApplianceEnv(std::move(syslog_file));
  }
  return NewSimulatedEnv(std::move(root), std::move(syslog_file));
}

Env* Env::Current() {
  if (installed == nullptr) {
    static std::unique_ptr<Env> from_environment = FromEnvironment();
    installed = from_environment.get();
  }
  return installed;
}

bool RootUsable(std::string_view program) {
  const std::string& root = Env::Current()->Root();
  if (root.empty()) {
    return true;
  }
  struct stat st;
  std::string why;
  if (stat(root.c_str(), &st) != 0) {
    why = errno == ENOENT ? "does not exist" : std::strerror(errno);
  } else if (!S_ISDIR(st.st_mode)) {
    why = "is not a directory";
  } else {
    return true;
  }
  std::fprintf(stderr, "%.*s: system root %s (VEMO_SYSROOT) %s\n", static_cast<int>(program.size()),
               program.data(), root.c_str(), why.c_str());
  return false;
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
