/*
 * Copies the first (or, with VLIBC_LINE_LAST, the last) line of a file that matches a pattern into
 * the caller's buffer, without its newline. It returns the copied length plus one, 0 when nothing
 * matches, and -1 on bad parameters, a read failure or a buffer too small.
 */
#include <cstring>
#include <string_view>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_lines.h"
#include "core/line_reader.h"
#include "platform/file.h"

namespace {
constexpr char kSource[] = "file_get_line";
}  // namespace

int VLIBCFileGetLine(const char* szPath, const char* szPattern, char* szBuf, int cbBuf, int flags) {
  if (szPath == nullptr || szPattern == nullptr || szBuf == nullptr || cbBuf <= 0 || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(szPath);
  if (!in) {
    return -1;
  }
  const size_t size = static_cast<size_t>(cbBuf);
  vemo::core::LineReader reader(in.Stream("r"));
  std::string_view line;
  size_t noted = 0;  // the matching line's length plus one
  while (reader.Next(&line)) {
    if (!VLIBCFileLineMatch(line.data(), szPattern, flags)) {
      continue;
    }
    if (line.back() == '\n') {
      line.remove_suffix(1);
    }
    // Each match clears the buffer, so with VLIBC_LINE_LAST a later match that is too long leaves
    // it empty rather than holding an earlier match.
    std::memset(szBuf, 0, size);
    noted = line.size() + 1;
    // The terminating NUL needs room too: "abc" gives noted 4, which fits a cbBuf of 4 but not of
    // 3.
    if (noted <= size) {
      std::memcpy(szBuf, line.data(), line.size());
    }
    if (!(flags & VLIBC_LINE_LAST)) {
      break;
    }
  }
  if (reader.failed()) {
    VLIBCErrorSet(VLIBC_ERR_READ, kSource, __LINE__);
    return -1;
  }
  // Only the last match that was noted decides whether the buffer was too small.
  if (noted > size) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  if (noted == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  return static_cast<int>(noted);
}
