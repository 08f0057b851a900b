/*
 * Makes sure the lock directory and every named lock file exist before locks are taken. The
 * directory is created with mode 0700 and then set to 0755 with chmod, which the umask does not
 * affect. Any lock path that is not a regular file is created or truncated; if it cannot be, the
 * call fails.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "core/error.h"
#include "core/file_lock.h"
#include "lock/lock_table.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {
constexpr char kSource[] = "file_lock_check_dir";
}  // namespace

int VLIBCFileLockCheckDir(void) {
  namespace platform = vemo::platform;
  const platform::Path dir = platform::Path::Appliance(vemo::core::kLockDir);
  if (!platform::IsDirectory(dir)) {
    if (platform::MakeDirectory(dir, 0700) != 0 || platform::ChangeMode(dir, 0755) != 0) {
      VLIBCErrorSet(VLIBC_ERR_LOCK_DIR, kSource, __LINE__);
      return -1;
    }
  }
  for (const auto& lock : vemo::core::kNamedLocks) {
    const platform::Path path = platform::Path::Appliance(lock.path);
    struct stat st;
    if (platform::StatFile(path, &st) == 0 && S_ISREG(st.st_mode)) {
      continue;
    }
    platform::File file = platform::File::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (!file || file.Close() != 0) {
      VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
      return -1;
    }
  }
  return 0;
}
