/*
 * Truncates the file at an appliance path to empty and syncs it; a null path or a failed open does
 * nothing.
 */
#include "core/error.h"
#include "platform/file.h"

void VLIBCErrorLogReset(const char* path) {
  if (path == nullptr) {
    return;
  }
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(path), "w");
  if (file) {
    file.Sync();
  }
}
