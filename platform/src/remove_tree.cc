#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace vemo::platform {

int RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) {
    errno = error.value();
    return -1;
  }
  return 0;
}

}  // namespace vemo::platform
