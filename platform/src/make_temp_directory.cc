/*
 * Creates a new mode-0700 directory named by TempName from `pattern`, drawing a fresh name while
 * names are taken, up to kTempNameAttempts; failure gives the empty Path with errno set.
 */
#include <cerrno>

#include "platform/env.h"
#include "platform/files.h"
#include "temp_name.h"

namespace vemo::platform {

Path MakeTempDirectory(const Path& pattern) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    Path candidate = TempName(pattern);
    if (candidate.empty()) {
      return Path();  // errno says why
    }
    if (MakeDirectory(candidate, 0700) == 0) {
      return candidate;
    }
    if (errno != EEXIST) {
      return Path();
    }
  }
  errno = EEXIST;
  return Path();
}

}  // namespace vemo::platform
