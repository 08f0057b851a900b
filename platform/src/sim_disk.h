// The simulated disk beneath a root: the file and folder operations of the simulated
// appliance, which keep in the journal (sim_journal.h) what a power cut would bring back
// and fail as the ".sim.conf" settings say:
//   fault.fs.cut=N             the process ends itself with SIGKILL just before its N-th
//                              change beneath the root (creating or truncating open,
//                              write, truncate, rename, link, unlink, mkdir, rmdir, chmod,
//                              chown, sync of a file or folder), counted from 1
//   fault.fs.enospc=PATH       at or beneath PATH, creating a name and writing or
//                              extending a file fail with ENOSPC (a full disk)
//   fault.fs.eio=PATH[:N,...]  the N-th read or write call (one count for both) on files
//                              opened by the name PATH fails with EIO; every call
//                              without a list
//   fault.fs.erofs=PATH        every change at or beneath PATH fails with EROFS
// Every path is a host path whose folders are resolved already (the environment follows
// links beneath the root). Files beneath the root are on the simulated disk, but for
// "/tmp" (memory: a power cut empties it, so its changes are only cut points) and the
// simulation's own ".sim.conf" and journal, which are outside the simulation.
#ifndef VEMO_PLATFORM_SIM_DISK_H_
#define VEMO_PLATFORM_SIM_DISK_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <string>

#include "platform/path.h"
#include "sim_journal.h"
#include "sim_settings.h"

namespace vemo::platform {

class SimDisk {
 public:
  SimDisk(std::string root, const SimSettings& settings);

  // The operations as the POSIX calls named in env.h, with their results and errno.
  // FileOpen's `named` is the path the caller gave, `path` the one with its last link
  // followed.
  int Open(const Path& named, const Path& path, int flags, mode_t mode);
  ssize_t Read(int fd, void* buffer, size_t size);
  ssize_t ReadAt(int fd, void* buffer, size_t size, off_t offset);
  ssize_t Write(int fd, const void* buffer, size_t size);
  ssize_t WriteAt(int fd, const void* buffer, size_t size, off_t offset);
  int Sync(int fd);
  int Truncate(int fd, off_t length);
  int ChangeMode(int fd, mode_t mode);
  int ChangeOwner(int fd, uid_t uid, gid_t gid);
  int Close(int fd);
  int Rename(const Path& from, const Path& to);
  int Link(const Path& existing, const Path& name);
  int Unlink(const Path& path);
  int MakeDirectory(const Path& path, mode_t mode);
  int RemoveDirectory(const Path& path);
  int ChangeMode(const Path& path, mode_t mode);
  int SyncDirectory(const Path& path);

 private:
  // Where a path lies.
  enum class Place {
    kOutside,  // not beneath the root, or the simulation's own files
    kMemory,   // "/tmp": changes are cut points, a power cut empties it
    kDisk,     // the simulated disk
  };
  struct Location {
    Place place = Place::kOutside;
    std::string host;       // absolute, without "." and ".." components
    std::string appliance;  // the path beneath the root
  };
  // What a change needs of the disk.
  enum class Change {
    kCreate,  // a new name, or more bytes: fails on a full disk
    kModify,  // truncating, removing, renaming, modes: succeeds on a full disk
    kSync,    // changes nothing: succeeds on a read-only disk
  };
  struct OpenFile {
    Location location;
    bool failing = false;  // opened by the name of fault.fs.eio
  };

  Location Locate(const Path& path) const;
  // Counts a change at `location` as a cut point: the process ends before the cut's.
  void CutPoint(const Location& location);
  // The file system fault of a change at `location`: 0, or the errno it fails with.
  int Fault(const Location& location, Change change) const;
  // CutPoint, then Fault.
  int Before(const Location& location, Change change);
  // The fault of fault.fs.eio for a read or write call on `fd`: 0 or EIO.
  int ReadWriteFault(int fd);
  // Before a change of the content, mode or owner of the file open as `fd`.
  void SaveContent(int fd);
  // Before and for a change of the file open as `fd`: Before, then SaveContent; 0, or the
  // errno the change fails with.
  int ChangeContent(int fd, Change change);
  // Before a change of the name `location` names.
  void SaveName(const Location& location);
  // A change of the name `path` alone: its cut point and faults, the name kept in the
  // journal, then `operation`.
  template <typename Operation>
  int ChangeName(const Path& path, Change change, Operation operation);
  // Before a write of `size` bytes on `fd`: 0, or the errno the write fails with.
  int BeforeWrite(int fd, size_t size);

  std::string root_;
  SimJournal journal_;
  long cut_ = 0;  // the change before which the process ends, 0 for none
  std::string enospc_;
  std::string erofs_;
  std::string eio_path_;   // in its lexically normal form
  std::string eio_calls_;  // "N[,N...]", or "" for every call
  long changes_ = 0;
  int eio_count_ = 0;
  std::map<int, OpenFile> open_;
};

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_SIM_DISK_H_
