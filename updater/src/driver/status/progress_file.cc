#include "driver/status/progress_file.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "driver/status/open_status_file.h"
#include "driver/status/status_file_lock.h"
#include "platform/files.h"

namespace {
ProgressFileHold* current_hold = nullptr;
}  // namespace

ProgressFileHold::ProgressFileHold()
    : path_(vemo::platform::Path::Appliance("/tmp/update.progress")) {
  if (current_hold == nullptr) {
    current_hold = this;
  }
}

ProgressFileHold::~ProgressFileHold() {
  if (current_hold == this) {
    current_hold = nullptr;
  }
}

ProgressFileHold* ProgressFileHold::Current() {
  return current_hold;
}

bool ProgressFileHold::Open() {
  file_ = OpenStatusFile(path_);
  struct stat st;
  if (!file_ || file_.Status(&st) != 0) {
    file_ = vemo::platform::File();
    return false;
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  written_.clear();
  return true;
}

int ProgressFileHold::Write(const char* record) {
  struct stat st;
  // The file that holds this very record needs nothing while it keeps a name; files
  // are replaced by renaming another over them, which leaves the held one without.
  if (!written_.empty() && written_ == record && file_.Status(&st) == 0 && st.st_nlink > 0) {
    return 0;
  }
  const bool same_file = file_ && vemo::platform::StatFile(path_, &st) == 0 &&
                         st.st_dev == device_ && st.st_ino == inode_;
  if (!same_file && !Open()) {
    return -1;
  }
  if (!vemo::core::LockOpenFile(file_, LOCK_EX | LOCK_NB, kStatusFileLockWait)) {
    return -2;
  }
  const size_t length = std::strlen(record);
  ssize_t written = file_.WriteAt(record, length, 0);
  if (written < 0 && errno == ESPIPE) {
    // A FIFO has no start to write at: the record goes into its stream, as the plain
    // writer's does.
    written = file_.Write(record, length);
  }
  const int result = written == static_cast<ssize_t>(length) ? 0 : -3;
  // A failed write may have left part of the record.
  written_ = result == 0 ? record : "";
  vemo::core::UnlockOpenFile(file_);
  return result;
}
