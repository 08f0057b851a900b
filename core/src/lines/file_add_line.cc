/*
 * Adds a line to a file, before or after the first (or, with VLIBC_LINE_LAST, the last) line that
 * matches a pattern, or at the file's start or end when no pattern is given. A missing file is
 * created holding just the new line. Appending with no pattern writes in place through AppendLine;
 * every other case finds the target line and rewrites the whole file through RewriteWithLineEdit.
 */
#include <cstdio>
#include <utility>

#include "core/error.h"
#include "core/file_lines.h"
#include "lines/line_edit.h"
#include "platform/file.h"

namespace {

constexpr char kSource[] = "file_add_line";

// Appends `text` as a new last line, ending an unterminated last line first.
int AppendLine(vemo::platform::File in, const char* text) {
  std::FILE* file = in.Stream("r+");
  bool line_ended = true;
  // On an empty file the seek fails, so line_ended stays true and no newline is written before the
  // text.
  if (std::fseek(file, -1, SEEK_END) == 0) {
    line_ended = std::fgetc(file) == '\n';
  }
  if (std::fseek(file, 0, SEEK_END) != 0 || (!line_ended && std::fputc('\n', file) == EOF) ||
      std::fputs(text, file) == EOF || std::fputc('\n', file) == EOF || in.Sync() != 0 ||
      in.Close() != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return 1;
}

}  // namespace

int VLIBCFileAddLine(const char* szPath, const char* szPattern, const char* szText, int flags) {
  if (szPath == nullptr || szText == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::RewrittenFile file;
  int result = 0;
  if (!vemo::core::OpenEditedFile(szPath, "r+", szText, &file, &result)) {
    return result;
  }
  long line = 1;
  if (szPattern == nullptr) {
    if (flags & VLIBC_LINE_AFTER) {
      return AppendLine(std::move(file.file), szText);
    }
  } else {
    line = vemo::core::FindMatchingLine(file.in, szPattern, flags);
    if (line <= 0) {
      return static_cast<int>(line);
    }
    if (flags & VLIBC_LINE_AFTER) {
      ++line;
    }
  }
  return vemo::core::RewriteWithLineEdit(file, {line, szText, /*replace=*/false});
}
