#include <fcntl.h>
#include <sys/file.h>

#include <map>
#include <string>
#include <utility>

#include "core/lock_file.h"
#include "platform/file.h"
#include "platform/path.h"

namespace vemo::core {
namespace {

struct Hold {
  platform::File file;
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
platform::File OpenLockFile(const std::string& path, LockFileKind kind) {
  const platform::Path file = platform::Path::Appliance(path);
  return kind == LockFileKind::kNamed ? platform::File::OpenInherited(file, O_RDONLY)
                                      : platform::File::Open(file, O_RDWR | O_CREAT, 0644);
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
  platform::File file = OpenLockFile(path, kind);
  if (!file) {
    return LockFileResult::kNotOpened;
  }
  if (!LockOpenFile(file, operation)) {
    return LockFileResult::kBusy;
  }
  Holds().emplace(path, Hold{std::move(file), 1, operation});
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
  platform::File file = std::move(held->second.file);
  Holds().erase(held);
  const bool unlocked = UnlockOpenFile(file);
  return file.Close() == 0 && unlocked;
}

bool ForgetLockFiles() {
  bool closed = true;
  for (auto& [path, hold] : Holds()) {
    closed = hold.file.Close() == 0 && closed;
  }
  Holds().clear();
  return closed;
}

std::string LockFileBeside(std::string_view store) {
  return std::string(store) + ".lock";
}

}  // namespace vemo::core
