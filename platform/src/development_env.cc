// The development build's choice of environment: the simulated appliance beneath
// VEMO_SYSROOT when it is set, else the real one; syslog captured in VEMO_SYSLOG_FILE
// when that is set.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/env.h"

namespace vemo::platform {
namespace {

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
  // In its canonical form, so that a host path taken from the working directory (the
  // patch directory) is recognised as lying beneath the root.
  if (!root.empty()) {
    const std::unique_ptr<char, decltype(&std::free)> canonical(realpath(root.c_str(), nullptr),
                                                                std::free);
    if (canonical) {
      root = canonical.get();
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

bool UseRoot(const std::string& dir) {
  // The environment is read at its first use; the programs started later inherit it.
  return setenv("VEMO_SYSROOT", dir.c_str(), 1) == 0;
}

}  // namespace vemo::platform
