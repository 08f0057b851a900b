/*
 * Opens a status file read-write as it stands; if that open fails, creates or empties it
 * write-only.
 */
#include "driver/status/open_status_file.h"

#include <fcntl.h>

vemo::platform::File OpenStatusFile(const vemo::platform::Path& path) {
  using vemo::platform::File;
  File file = File::Open(path, O_RDWR);
  if (!file) {
    file = File::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  return file;
}
