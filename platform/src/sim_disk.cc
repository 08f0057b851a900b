/*
 * Wraps the real file system calls beneath a root with power-cut and fault simulation. Each
 * changing call first locates its path, then goes through Before, which counts a cut point and may
 * return a configured errno. It then records in the journal what a power cut would bring back (old
 * content through SaveContent, old names through SaveName) and only then runs the real call.
 * Descriptors opened through Open are kept in open_ with their location and their eio flag, so
 * later descriptor calls reuse that location. Calls on unknown descriptors skip cuts, faults and
 * the journal.
 */
#include "sim_disk.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "beneath_root.h"
#include "platform/handles.h"

namespace vemo::platform {
namespace {

// A path that reads the file open as `fd`, whatever its access mode.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// Sets errno to `error` and returns -1.
int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

SimDisk::SimDisk(std::string root, const SimSettings& settings)
    : root_(std::move(root)), journal_(root_) {
  // atol gives 0 for a missing or non-numeric value, and a cut_ of 0 never equals changes_, which
  // is pre-incremented from 0 and so starts counting at 1.
  cut_ = std::atol(settings.Get("fault.fs.cut").value_or("0").c_str());
  enospc_ = settings.Get("fault.fs.enospc").value_or("");
  erofs_ = settings.Get("fault.fs.erofs").value_or("");
  eio_path_ = settings.Get("fault.fs.eio").value_or("");
  // "PATH:N[,N...]": the calls that fail follow the last colon.
  const size_t colon = eio_path_.rfind(':');
  // The suffix is split off only when it is non-empty and all digits and commas: "/data/log:2,5"
  // gives the path "/data/log" and the calls "2,5", while "/data/a:b" stays whole as the path.
  if (colon != std::string::npos && colon + 1 < eio_path_.size() &&
      eio_path_.find_first_not_of("0123456789,", colon + 1) == std::string::npos) {
    eio_calls_ = eio_path_.substr(colon + 1);
    eio_path_.erase(colon);
  }
  if (!eio_path_.empty()) {
    // Normalized so that it compares equal to the appliance path Locate builds from a normalized
    // host path.
    eio_path_ = std::filesystem::path(eio_path_).lexically_normal().string();
  }
}

SimDisk::Location SimDisk::Locate(const Path& path) const {
  Location location;
  location.host = path.str();
  if (location.host.empty()) {
    return location;
  }
  // A relative path is joined to the current directory; if getcwd fails, the location stays
  // outside.
  if (location.host[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
      return location;
    }
    location.host = std::string(cwd) + "/" + location.host;
  }
  location.host = std::filesystem::path(location.host).lexically_normal().string();
  // lexically_normal keeps the trailing slash of "/r/etc/", so it is stripped before comparing
  // with root_; a lone "/" is kept.
  while (location.host.size() > 1 && location.host.back() == '/') {
    location.host.pop_back();
  }
  if (location.host == root_) {
    location.appliance = "/";
    location.place = Place::kDisk;
    return location;
  }
  // Requiring a slash right after the prefix keeps a sibling such as "/srv/rootx" from counting as
  // beneath "/srv/root".
  if (location.host.size() < root_.size() || location.host.compare(0, root_.size(), root_) != 0 ||
      location.host[root_.size()] != '/') {
    return location;
  }
  location.appliance = location.host.substr(root_.size());
  if (location.appliance == "/.sim.conf" || IsWithin(location.appliance, "/.sim.journal")) {
    return location;
  }
  location.place = IsWithin(location.appliance, "/tmp") ? Place::kMemory : Place::kDisk;
  return location;
}

void SimDisk::CutPoint(const Location& location) {
  // With cut_=3, the third change beneath the root kills the process before that change's system
  // call runs, so that change never reaches the disk.
  if (location.place != Place::kOutside && ++changes_ == cut_) {
    kill(getpid(), SIGKILL);
  }
}

int SimDisk::Fault(const Location& location, Change change) const {
  // EROFS is checked before ENOSPC, so a path under both settings fails with EROFS; ENOSPC applies
  // only to creating changes.
  if (location.place == Place::kOutside || change == Change::kSync) {
    return 0;
  }
  if (!erofs_.empty() && IsWithin(location.appliance, erofs_)) {
    return EROFS;
  }
  if (change == Change::kCreate && !enospc_.empty() && IsWithin(location.appliance, enospc_)) {
    return ENOSPC;
  }
  return 0;
}

int SimDisk::Before(const Location& location, Change change) {
  CutPoint(location);
  return Fault(location, change);
}

int SimDisk::ReadWriteFault(int fd) {
  auto it = open_.find(fd);
  if (it == open_.end() || !it->second.failing) {
    return 0;
  }
  // A single counter serves every failing descriptor and both reads and writes; with calls "2,5",
  // the second and fifth such calls fail.
  ++eio_count_;
  return eio_calls_.empty() || ListHolds(eio_calls_, eio_count_) ? EIO : 0;
}

void SimDisk::SaveContent(int fd) {
  auto it = open_.find(fd);
  struct stat st;
  if (it != open_.end() && it->second.location.place == Place::kDisk && fstat(fd, &st) == 0 &&
      S_ISREG(st.st_mode)) {
    // DescriptorPath lets the journal read the content even through a write-only descriptor.
    journal_.SaveContent(DescriptorPath(fd), st, false);
  }
}

void SimDisk::SaveName(const Location& location) {
  // The root's own name is not the root's.
  if (location.place == Place::kDisk && location.host != root_) {
    // The host path is absolute and is not the root, so it contains a slash: "/r/etc/x" gives the
    // folder "/r/etc" and the name "x".
    const size_t slash = location.host.rfind('/');
    journal_.SaveName(location.host.substr(0, slash), location.host.substr(slash + 1));
  }
}

int SimDisk::Open(const Path& named, const Path& path, int flags, mode_t mode) {
  const Location where = Locate(path);
  if (where.place == Place::kOutside) {
    return open(path.c_str(), flags, mode);
  }
  struct stat st;
  const bool exists = lstat(where.host.c_str(), &st) == 0;
  const bool creates = (flags & O_CREAT) != 0 && !exists;
  const bool truncates =
      (flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY && exists && S_ISREG(st.st_mode);
  if (creates || truncates) {
    // A fault returns before anything is journaled or opened. Creating records the missing name so
    // that a power cut removes the new file; truncating saves the old content first.
    if (int error = Before(where, creates ? Change::kCreate : Change::kModify)) {
      return Fail(error);
    }
    if (creates) {
      SaveName(where);
    } else if (where.place == Place::kDisk) {
      journal_.SaveContent(where.host, st, false);
    }
  }
  const int fd = open(path.c_str(), flags, mode);
  if (fd < 0) {
    return -1;
  }
  if (creates && where.place == Place::kDisk && fstat(fd, &st) == 0) {
    // The new file's content is recorded as created, so no bytes are read and a power cut empties
    // it through its inode.
    journal_.SaveContent(DescriptorPath(fd), st, true);
  }
  OpenFile& file = open_[fd];
  file.location = where;
  // The eio fault follows the name the caller gave, so reaching that file through a link with
  // another name does not draw it.
  file.failing = !eio_path_.empty() && Locate(named).appliance == eio_path_;
  return fd;
}

ssize_t SimDisk::Read(int fd, void* buffer, size_t size) {
  if (int error = ReadWriteFault(fd)) {
    return Fail(error);
  }
  return read(fd, buffer, size);
}

ssize_t SimDisk::ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  if (int error = ReadWriteFault(fd)) {
    return Fail(error);
  }
  return pread(fd, buffer, size, offset);
}

int SimDisk::ChangeContent(int fd, Change change) {
  auto it = open_.find(fd);
  if (it == open_.end()) {
    return 0;
  }
  if (int error = Before(it->second.location, change)) {
    return error;
  }
  SaveContent(fd);
  return 0;
}

int SimDisk::BeforeWrite(int fd, size_t size) {
  // A write of any bytes counts as creating and can hit ENOSPC, while a zero-length write only
  // modifies. When ChangeContent fails, the eio counter is not advanced.
  const int error = ChangeContent(fd, size > 0 ? Change::kCreate : Change::kModify);
  return error != 0 ? error : ReadWriteFault(fd);
}

ssize_t SimDisk::Write(int fd, const void* buffer, size_t size) {
  if (int error = BeforeWrite(fd, size)) {
    return Fail(error);
  }
  return write(fd, buffer, size);
}

ssize_t SimDisk::WriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  if (int error = BeforeWrite(fd, size)) {
    return Fail(error);
  }
  return pwrite(fd, buffer, size, offset);
}

int SimDisk::Sync(int fd) {
  auto it = open_.find(fd);
  if (it == open_.end()) {
    return fsync(fd);
  }
  const Location& location = it->second.location;
  // The cut point comes before fsync. Only after fsync succeeds does the journal drop the pending
  // content or folder record.
  CutPoint(location);
  struct stat st;
  if (fsync(fd) != 0) {
    return -1;
  }
  if (location.place == Place::kDisk && fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      journal_.FolderSynced(location.host);
    } else {
      journal_.ContentSynced(st);
    }
  }
  return 0;
}

int SimDisk::Truncate(int fd, off_t length) {
  struct stat st;
  // Growing a file needs space and so counts as creating; shrinking, or a failed fstat, counts as
  // modifying.
  const bool extends = fstat(fd, &st) == 0 && length > st.st_size;
  if (int error = ChangeContent(fd, extends ? Change::kCreate : Change::kModify)) {
    return Fail(error);
  }
  return ftruncate(fd, length);
}

int SimDisk::ChangeMode(int fd, mode_t mode) {
  if (int error = ChangeContent(fd, Change::kModify)) {
    return Fail(error);
  }
  return fchmod(fd, mode);
}

int SimDisk::ChangeOwner(int fd, uid_t uid, gid_t gid) {
  if (int error = ChangeContent(fd, Change::kModify)) {
    return Fail(error);
  }
  return fchown(fd, uid, gid);
}

int SimDisk::Close(int fd) {
  open_.erase(fd);
  return close(fd);
}

int SimDisk::Rename(const Path& from, const Path& to) {
  const Location source = Locate(from);
  const Location target = Locate(to);
  // A rename is a single cut point, taken at the target when it lies beneath the root and
  // otherwise at the source. Both ends must be free of faults, and both names are journaled before
  // the real rename.
  CutPoint(target.place != Place::kOutside ? target : source);
  int error = Fault(source, Change::kModify);
  if (error == 0) {
    error = Fault(target, Change::kModify);
  }
  if (error != 0) {
    return Fail(error);
  }
  SaveName(source);
  SaveName(target);
  return rename(from.c_str(), to.c_str());
}

template <typename Operation>
int SimDisk::ChangeName(const Path& path, Change change, Operation operation) {
  const Location where = Locate(path);
  if (int error = Before(where, change)) {
    return Fail(error);
  }
  SaveName(where);
  return operation();
}

int SimDisk::Link(const Path& existing, const Path& name) {
  return ChangeName(name, Change::kCreate, [&] { return link(existing.c_str(), name.c_str()); });
}

int SimDisk::Unlink(const Path& path) {
  return ChangeName(path, Change::kModify, [&] { return unlink(path.c_str()); });
}

int SimDisk::MakeDirectory(const Path& path, mode_t mode) {
  return ChangeName(path, Change::kCreate, [&] { return mkdir(path.c_str(), mode); });
}

int SimDisk::RemoveDirectory(const Path& path) {
  return ChangeName(path, Change::kModify, [&] { return rmdir(path.c_str()); });
}

int SimDisk::ChangeMode(const Path& path, mode_t mode) {
  const Location where = Locate(path);
  if (int error = Before(where, Change::kModify)) {
    return Fail(error);
  }
  struct stat st;
  // A regular file's content record also holds the mode that a power cut restores, so it is saved
  // before chmod.
  if (where.place == Place::kDisk && stat(where.host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    journal_.SaveContent(where.host, st, false);
  }
  return chmod(path.c_str(), mode);
}

int SimDisk::SyncDirectory(const Path& path) {
  const Location where = Locate(path);
  CutPoint(where);
  // The cut point comes before open, so it is counted even when opening the folder fails; UniqueFd
  // closes the descriptor on every return.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || fsync(fd.get()) != 0) {
    return -1;
  }
  if (where.place == Place::kDisk) {
    journal_.FolderSynced(where.host);
  }
  return 0;
}

}  // namespace vemo::platform
