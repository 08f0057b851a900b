/*
 * Lists the names in a directory, keeping directories, regular files or both, optionally filtered
 * by a line pattern, and appends them to the caller's list.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/file_dir.h"
#include "platform/files.h"

namespace {

constexpr char kSource[] = "file_enum_dir";

}  // namespace

int VLIBCFileEnumDir(const char* szDir, VEMO_SZ_LIST** ppList, const char* szPattern, int flags) {
  if (szDir == nullptr || ppList == nullptr || *ppList == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const vemo::platform::Path dir = vemo::platform::Path::Appliance(szDir);
  std::vector<std::string> names;
  if (vemo::platform::ListDirectory(dir, &names) != 0) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  // Asking for neither kind means asking for both.
  if (!(flags & (VLIBC_LIST_DIRS | VLIBC_LIST_FILES))) {
    flags |= VLIBC_LIST_DIRS | VLIBC_LIST_FILES;
  }
  for (const std::string& entry : names) {
    const char* name = entry.c_str();
    struct stat st;
    // An entry that cannot be examined is skipped without recording an error.
    if (vemo::platform::StatFile(dir.Child(entry), &st) != 0) {
      continue;
    }
    const bool wanted = (S_ISDIR(st.st_mode) && (flags & VLIBC_LIST_DIRS)) ||
                        (S_ISREG(st.st_mode) && (flags & VLIBC_LIST_FILES));
    if (!wanted || (szPattern != nullptr && !VLIBCFileLineMatch(name, szPattern, flags))) {
      continue;
    }
    VLIBCSzListPush(ppList, name);  // a name that cannot be added is left out
  }
  // The count is the list's whole length, so it includes any items already in it before the call.
  return (*ppList)->nItem;
}
