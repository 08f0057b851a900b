/*
 * Returns 1 only for an existing regular file (a directory gives 0), and leaves the caller's errno
 * as it was.
 */
#include <sys/stat.h>

#include <cerrno>

#include "core/file_status.h"
#include "platform/files.h"

int VLIBCFileExist(const char* path) {
  if (path == nullptr) {
    return 0;
  }
  const int saved_errno = errno;
  struct stat st;
  bool exists = vemo::platform::StatFile(vemo::platform::Path::Appliance(path), &st) == 0 &&
                S_ISREG(st.st_mode);
  errno = saved_errno;
  return exists ? 1 : 0;
}
