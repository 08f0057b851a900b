/*
 * Maps an errno name such as "ENOENT" to its value by searching a fixed table, then falls back to
 * a plain decimal number; anything else gives 0.
 */
#include <cerrno>
#include <cstdlib>

#include "platform/errno_name.h"

namespace vemo::platform {

int ErrnoFromName(const std::string& name) {
  static const struct {
    const char* name;
    int value;
  } kErrnos[] = {
      {"EPERM", EPERM},   {"ENOENT", ENOENT},       {"EINTR", EINTR},   {"EIO", EIO},
      {"ENXIO", ENXIO},   {"EBADF", EBADF},         {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM},
      {"EACCES", EACCES}, {"EFAULT", EFAULT},       {"EBUSY", EBUSY},   {"EEXIST", EEXIST},
      {"ENODEV", ENODEV}, {"EINVAL", EINVAL},       {"ENOSPC", ENOSPC}, {"EROFS", EROFS},
      {"ENOSYS", ENOSYS}, {"ETIMEDOUT", ETIMEDOUT},
  };
  for (const auto& entry : kErrnos) {
    if (name == entry.name) {
      return entry.value;
    }
  }
  char* end = nullptr;
  long value = std::strtol(name.c_str(), &end, 10);
  // The whole string must be consumed by the base-10 parse and the value must lie in 1..4095: "5"
  // gives 5, while "5x", "0", "-3", "" and "5000" all give 0.
  return (!name.empty() && *end == '\0' && value > 0 && value < 4096) ? static_cast<int>(value) : 0;
}

}  // namespace vemo::platform
