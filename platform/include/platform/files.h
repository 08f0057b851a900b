// Files and folders by path: the system's operations on names (status, folders,
// removal, renames, links, modes, times, listings, the durability of a folder's names)
// and a few compositions of them. Each takes a resolved `Path` and goes through `Env`;
// results are 0, or -1 with errno set, unless said otherwise.
#ifndef VEMO_PLATFORM_FILES_H_
#define VEMO_PLATFORM_FILES_H_

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/path.h"

namespace vemo::platform {

// stat(2), symbolic links followed; ENOENT when nothing is there.
int StatFile(const Path& path, struct stat* out);

// lstat(2): the status of the name itself.
int LinkStatFile(const Path& path, struct stat* out);

// Whether anything is there (a dangling link counts).
bool Exists(const Path& path);

// Whether `path` is a folder (symbolic links followed).
bool IsDirectory(const Path& path);

// Whether `path` is a regular file that this process may execute.
bool IsExecutableFile(const Path& path);

// Whether `path` is a folder without entries (false when it is missing or unreadable).
bool IsEmptyDirectory(const Path& path);

// mkdir(2) and rmdir(2).
int MakeDirectory(const Path& path, mode_t mode);
int RemoveDirectory(const Path& path);

// Makes the folder `path` and every missing folder above it (mode 0755 before the
// umask); 0 also when it exists already.
int MakeDirectories(const Path& path);

// unlink(2): removes the name (a link itself, not its target).
int RemoveFile(const Path& path);

// Removes `path`, and for a folder everything beneath it (symbolic links are removed,
// not followed); 0 also when nothing was there.
int RemoveTree(const Path& path);

// rename(2) and link(2).
int RenameFile(const Path& from, const Path& to);
int LinkFile(const Path& existing, const Path& name);

// chmod(2), symbolic links followed.
int ChangeMode(const Path& path, mode_t mode);

// utimensat(2) with the access and modification times `times` (null: now).
int SetFileTimes(const Path& path, const struct timespec times[2]);

// The same for the name itself: a symbolic link's own times.
int SetLinkTimes(const Path& path, const struct timespec times[2]);

// The names in the folder `path` ("." and ".." left out), in the folder's order.
int ListDirectory(const Path& path, std::vector<std::string>* names);

// Makes the names created, removed or renamed in the folder `path` durable.
int SyncDirectory(const Path& path);

// Reads the whole file `path` into `content`.
int ReadFile(const Path& path, std::string* content);

// Creates a new file, mode 0600, named from `*path`, whose last six characters are
// "XXXXXX": the open File, `*path` naming it; a File that is not open on failure, errno
// set. The caller removes the file.
File MakeTempFile(Path* path);

// Creates a new folder, mode 0700, named from `pattern` as MakeTempFile does: its
// path, or an empty Path with errno set.
Path MakeTempDirectory(const Path& pattern);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_FILES_H_
