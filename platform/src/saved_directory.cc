/*
 * Keeps the working directory at construction as an open directory descriptor, so Return can go
 * back to it with fchdir.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/working_directory.h"

namespace vemo::platform {

SavedDirectory::SavedDirectory() : fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

int SavedDirectory::Return() const {
  return fchdir(fd_.get());
}

}  // namespace vemo::platform
