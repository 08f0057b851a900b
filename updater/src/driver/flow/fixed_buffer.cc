/*
 * Tests whether a text and its terminating NUL fit a buffer: the length must be below the size, so
 * 31 bytes fit 32.
 */
#include "driver/flow/fixed_buffer.h"

#include <cerrno>

namespace vemo::updater {

bool FitsBuffer(std::string_view text, size_t size) {
  if (text.size() < size) {
    return true;
  }
  errno = ENAMETOOLONG;
  return false;
}

}  // namespace vemo::updater
