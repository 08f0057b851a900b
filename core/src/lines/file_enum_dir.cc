#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/error.h"
#include "core/file_dir.h"
#include "platform/env.h"

namespace {

constexpr char kSource[] = "file_enum_dir";

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

int VLIBCFileEnumDir(const char* szDir, VEMO_SZ_LIST** ppList, const char* szPattern, int flags) {
  if (szDir == nullptr || ppList == nullptr || *ppList == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string dir_path = vemo::platform::Env::Current()->Resolve(szDir);
  std::unique_ptr<DIR, DirCloser> dir(opendir(dir_path.c_str()));
  if (!dir) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  if (!(flags & (VLIBC_LIST_DIRS | VLIBC_LIST_FILES))) {
    flags |= VLIBC_LIST_DIRS | VLIBC_LIST_FILES;
  }
  while (const struct dirent* entry = readdir(dir.get())) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    struct stat st;
    if (stat((dir_path + "/" + name).c_str(), &st) != 0) {
      continue;
    }
    const bool wanted = (S_ISDIR(st.st_mode) && (flags & VLIBC_LIST_DIRS)) ||
                        (S_ISREG(st.st_mode) && (flags & VLIBC_LIST_FILES));
    if (!wanted || (szPattern != nullptr && !VLIBCFileLineMatch(name, szPattern, flags))) {
      continue;
    }
    VLIBCSzListPush(ppList, name);  // a name that cannot be added is left out
  }
  return (*ppList)->nItem;
}
