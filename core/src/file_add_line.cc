#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/file_lines.h"
#include "line_edit.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {

constexpr char kSource[] = "file_add_line";

// Appends `text` as a new last line, ending an unterminated last line first.
int AppendLine(vemo::platform::UniqueFile in, const char* text) {
  std::FILE* file = in.get();
  bool line_ended = true;
  // Reads the last byte to learn whether the file ends with a newline; on an empty file the seek
  // fails and line_ended stays true, so no blank line is added.
  if (std::fseek(file, -1, SEEK_END) == 0) {
    line_ended = std::fgetc(file) == '\n';
  }
  // The seek to the end is also the positioning call stdio needs between a read and a write on an
  // "r+" stream. The file is released before fclose so that a failed close is reported, not left
  // to the handle.
  if (std::fseek(file, 0, SEEK_END) != 0 || (!line_ended && std::fputc('\n', file) == EOF) ||
      std::fputs(text, file) == EOF || std::fputc('\n', file) == EOF || std::fflush(file) != 0 ||
      fsync(fileno(file)) != 0 || std::fclose(in.release()) != 0) {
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
  std::string path = vemo::platform::Env::Current()->Resolve(szPath);
  vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r+"));
  if (!in) {
    // Only a missing file is created: an existing one that cannot be opened (a
    // directory, a file without read permission) must not be truncated.
    if (errno == ENOENT) {
      return vemo::core::CreateWithLine(path, szText);
    }
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  struct stat st;
  if (!vemo::core::StatEditedFile(in.get(), &st)) {
    return -1;
  }
  long line = 1;
  if (szPattern == nullptr) {
    if (flags & VLIBC_LINE_AFTER) {
      return AppendLine(std::move(in), szText);
    }
  } else {
    line = vemo::core::FindMatchingLine(in.get(), szPattern, flags);
    if (line < 0) {
      return -1;
    }
    if (line == 0) {
      VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
      return 0;
    }
    if (flags & VLIBC_LINE_AFTER) {
      ++line;
    }
  }
  return vemo::core::RewriteWithLineEdit(in.get(), path, st, {line, szText, /*replace=*/false});
}
