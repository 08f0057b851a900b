// Directory checks and listings. Paths are appliance paths.
#ifndef VEMO_CORE_FILE_DIR_H_
#define VEMO_CORE_FILE_DIR_H_

#include "core/file_lines.h"
#include "core/sz_list.h"

// Listing flags, combined with the line match flags that apply to the names.
#define VLIBC_LIST_DIRS 0x040   // include directories
#define VLIBC_LIST_FILES 0x080  // include regular files (and links to them)

// 1 when `szPath` is absolute, longer than "/" and an existing directory, else 0. A
// NULL or relative path or "/" also records 0x0D00 and logs a parameter error.
int VLIBCFileCheckDir(const char* szPath);

// Pushes onto *ppList (which may move) the names of the entries of `szDir`, except "."
// and "..", that are directories (VLIBC_LIST_DIRS) or regular files (VLIBC_LIST_FILES;
// neither flag means both), links followed, and whose name matches `szPattern` under
// `flags` when a pattern is given. Names come in the directory's order. Returns the
// list's count, or -1 with 0x0D00 (NULL argument or list, negative flags) or 0x0900.
int VLIBCFileEnumDir(const char* szDir, VEMO_SZ_LIST** ppList, const char* szPattern, int flags);

#endif  // VEMO_CORE_FILE_DIR_H_
