#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/file_lock.h"
#include "lock/lock_table.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "file_lock_check_dir";
}  // namespace

int VLIBCFileLockCheckDir(void) {
  const vemo::platform::Env* env = vemo::platform::Env::Current();
  std::string dir = env->Resolve(vemo::core::kLockDir);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (mkdir(dir.c_str(), 0700) != 0 || chmod(dir.c_str(), 0755) != 0) {
      VLIBCErrorSet(VLIBC_ERR_LOCK_DIR, kSource, __LINE__);
      return -1;
    }
  }
  for (const auto& lock : vemo::core::kNamedLocks) {
    std::string path = env->Resolve(lock.path);
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      continue;
    }
    vemo::platform::UniqueFile file(std::fopen(path.c_str(), "w"));
    if (!file || std::fclose(file.release()) != 0) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      return -1;
    }
  }
  return 0;
}
