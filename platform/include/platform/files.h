// Files and folders on resolved paths: the host's own paths, or appliance paths after
// Env::Resolve. The development tools make, inspect and remove their simulated
// appliance roots, patch directories and scratch folders through these, and the
// programs ask the status of the appliance files they report on.
#ifndef VEMO_PLATFORM_FILES_H_
#define VEMO_PLATFORM_FILES_H_

#include <sys/stat.h>

#include <string>

namespace vemo::platform {

// stat(2) of `path`, symbolic links followed: 0, or -1 with errno set (ENOENT when
// nothing is there).
int StatFile(const std::string& path, struct stat* out);

// Whether `path` is a folder (symbolic links followed).
bool IsDirectory(const std::string& path);

// Whether `path` is a regular file that this process may execute.
bool IsExecutableFile(const std::string& path);

// Whether `path` is a folder without entries (false when it is missing or unreadable).
bool IsEmptyDirectory(const std::string& path);

// Makes the folder `path` and every missing folder above it: 0 (also when it exists
// already), or -1 with errno set.
int MakeDirectories(const std::string& path);

// Removes `path`, and for a folder everything beneath it (symbolic links are removed,
// not followed): 0, also when nothing was there, or -1 with errno set.
int RemoveTree(const std::string& path);

// Creates a new empty file, or folder, named from `pattern`, whose last six characters
// are "XXXXXX": its path, or "" with errno set. The caller removes it.
std::string MakeTempFile(std::string pattern);
std::string MakeTempDirectory(std::string pattern);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_FILES_H_
