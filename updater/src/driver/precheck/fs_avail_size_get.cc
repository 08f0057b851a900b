/*
 * Gives the bytes an unprivileged user may still write on the file system holding szPath, as block
 * size times available blocks. It gives 0 for a null path or a failed statfs.
 */
#include <sys/statfs.h>

#include "platform/env.h"
#include "updater/precheck.h"

uint64_t VEMOFsAvailSizeGet(const char* szPath) {
  struct statfs fs;
  if (szPath == nullptr || vemo::platform::Env::Current()->StatFs(szPath, &fs) != 0) {
    return 0;
  }
  return static_cast<uint64_t>(fs.f_bsize) * static_cast<uint64_t>(fs.f_bavail);
}
