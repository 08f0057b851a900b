/*
 * Creates and opens a new mode-0600 file under a name TempName builds from *path; O_EXCL refuses
 * existing names, which are retried. On success *path becomes the chosen name; on failure it keeps
 * the pattern.
 */
#include <cerrno>

#include "platform/env.h"
#include "platform/files.h"
#include "temp_name.h"

namespace vemo::platform {

File MakeTempFile(Path* path) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    Path candidate = TempName(*path);
    if (candidate.empty()) {
      return File();  // errno says why
    }
    File file = File::Open(candidate, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (file || errno != EEXIST) {
      if (file) {
        *path = std::move(candidate);
      }
      return file;
    }
  }
  errno = EEXIST;
  return File();
}

}  // namespace vemo::platform
