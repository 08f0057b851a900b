// Texts of the command line and of the run kept in fixed buffers (the volume, the
// version file, the boot event, the patch directory). A text that does not fit is
// refused whole, never cut: cut, it would name another directory, file or event.
#ifndef VEMO_UPDATER_FIXED_BUFFER_H_
#define VEMO_UPDATER_FIXED_BUFFER_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vemo::updater {

// Whether `text` fits a buffer of `size` bytes with its terminating NUL; when it does
// not, errno is ENAMETOOLONG.
bool FitsBuffer(std::string_view text, size_t size);

// Copies `text` with its NUL into `buffer` when it fits (FitsBuffer); else leaves the
// buffer as it was and returns false with errno ENAMETOOLONG.
template <size_t N>
bool CopyWhole(char (&buffer)[N], std::string_view text) {
  if (!FitsBuffer(text, N)) {
    return false;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_FIXED_BUFFER_H_
