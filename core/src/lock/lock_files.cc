#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>

#include "core/lock_file.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace vemo::core {
namespace {

struct Hold {
  platform::UniqueFd fd;
  int count = 0;
  int operation = 0;  // the flock operation of the first hold
};

// The lock files this process holds, by appliance path.
std::map<std::string, Hold>& Holds() {
  static std::map<std::string, Hold> holds;
  return holds;
}

// A named lock's descriptor stays open in children (they hold the lock with the
// parent); the lock file beside a store is closed when a child starts a program.
int OpenLockFile(const std::string& path, LockFileKind kind) {
  const int flags = kind == LockFileKind::kNamed ? O_RDONLY : O_RDWR | O_CREAT | O_CLOEXEC;
  return platform::Env::Current()->FileOpen(platform::Path::Appliance(path), flags, 0644);
}

}  // namespace

LockFileResult HoldLockFile(const std::string& path, LockFileKind kind, int operation) {
  auto held = Holds().find(path);
  if (held != Holds().end()) {
    // A shared hold is not turned into an exclusive one behind the other holders' backs.
    if ((held->second.operation & LOCK_SH) && (operation & LOCK_EX)) {
      return LockFileResult::kRefused;
    }
    ++held->second.count;
    return LockFileResult::kTaken;
  }
  platform::UniqueFd fd(OpenLockFile(path, kind));
  if (fd.get() < 0) {
    return LockFileResult::kNotOpened;
  }
  if (!LockOpenFile(fd.get(), operation)) {
    return LockFileResult::kBusy;
  }
  Holds().emplace(path, Hold{std::move(fd), 1, operation});
  return LockFileResult::kTaken;
}

bool ReleaseLockFile(const std::string& path) {
  auto held = Holds().find(path);
  if (held == Holds().end()) {
    return true;
  }
  if (--held->second.count > 0) {
    return true;
  }
  platform::UniqueFd fd = std::move(held->second.fd);
  Holds().erase(held);
  const bool unlocked = UnlockOpenFile(fd.get());
  return close(fd.release()) == 0 && unlocked;
}

bool ForgetLockFiles() {
  bool closed = true;
  for (auto& [path, hold] : Holds()) {
    closed = close(hold.fd.release()) == 0 && closed;
  }
  Holds().clear();
  return closed;
}

std::string LockFileBeside(std::string_view store) {
  return std::string(store) + ".lock";
}

}  // namespace vemo::core
