/*
 * Replaces the first (or, with VLIBC_LINE_LAST, the last) line matching a pattern with the given
 * text, or deletes that line when the text is NULL. A missing file is created holding just the
 * text.
 */
#include "core/error.h"
#include "core/file_lines.h"
#include "lines/line_edit.h"

namespace {
constexpr char kSource[] = "file_set_line";
}  // namespace

int VLIBCFileSetLine(const char* szPath, const char* szPattern, const char* szText, int flags) {
  if (szPath == nullptr || szPattern == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::RewrittenFile file;
  int result = 0;
  if (!vemo::core::OpenEditedFile(szPath, "r", szText, &file, &result)) {
    return result;
  }
  long line = vemo::core::FindMatchingLine(file.in, szPattern, flags);
  if (line <= 0) {
    return static_cast<int>(line);
  }
  return vemo::core::RewriteWithLineEdit(file, {line, szText, /*replace=*/true});
}
