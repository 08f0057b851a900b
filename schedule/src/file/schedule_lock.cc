/*
 * Keeps per-process counts on top of flock locks. A process-wide map pairs each lock file with its
 * open descriptor and a count. Only the first ScheduleLock on a file opens and locks it, and the
 * destructor of the last one closes the descriptor.
 */
#include "file/schedule_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <map>
#include <string>

#include "core/error.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace vemo::schedule {
namespace {

constexpr char kSource[] = "schedule_lock";

struct Hold {
  platform::UniqueFd fd;
  int count = 0;
};

// The locks this process holds, by lock file.
std::map<std::string, Hold>& Holds() {
  // A function-local static, created on first use, holds one entry per lock file path.
  static std::map<std::string, Hold> holds;
  return holds;
}

}  // namespace

ScheduleLock::ScheduleLock(const char* lock_file) : lock_file_(lock_file) {
  // operator[] creates an entry with count 0 the first time a lock file is named.
  Hold& hold = Holds()[lock_file];
  if (hold.count == 0) {
    const std::string path = platform::Env::Current()->Resolve(lock_file);
    platform::UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // On failure held_ stays false and the count is unchanged, so the destructor leaves the entry
    // alone.
    if (fd.get() < 0) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      return;
    }
    int result;
    do {
      result = flock(fd.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      VLIBCErrorSet(VLIBC_ERR_LOCK_TIMEOUT, kSource, __LINE__);
      return;
    }
    // The descriptor is moved into the map so that it, and with it the lock, outlives this
    // constructor.
    hold.fd = std::move(fd);
  }
  ++hold.count;
  held_ = true;
}

ScheduleLock::~ScheduleLock() {
  if (!held_) {
    return;
  }
  Hold& hold = Holds()[lock_file_];
  // Inner locks only lower the count; the descriptor closes when the count returns to 0.
  if (--hold.count == 0) {
    hold.fd.reset();  // closing the last descriptor releases the lock
  }
}

}  // namespace vemo::schedule
