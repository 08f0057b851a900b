#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "core/file_status.h"
#include "platform/env.h"

int VLIBCFileExist(const char* path) {
  if (path == nullptr) {
    return 0;
  }
  const int saved_errno = errno;
  std::string resolved = vemo::platform::Env::Current()->Resolve(path);
  struct stat st;
  bool exists = stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  errno = saved_errno;
  return exists ? 1 : 0;
}
