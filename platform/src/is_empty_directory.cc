#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace vemo::platform {

bool IsEmptyDirectory(const std::string& path) {
  std::error_code error;
  return IsDirectory(path) && std::filesystem::is_empty(path, error) && !error;
}

}  // namespace vemo::platform
