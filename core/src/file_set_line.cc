/*
 * Replaces the line that FindMatchingLine picks for a pattern with new text, through
 * RewriteWithLineEdit. A missing file is instead created holding just that text. Returns 0 with a
 * not-found error when no line matches and -1 on failure.
 */
#include <cerrno>
#include <string>

#include "core/error.h"
#include "core/file_lines.h"
#include "line_edit.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "file_set_line";
}  // namespace

int VLIBCFileSetLine(const char* szPath, const char* szPattern, const char* szText, int flags) {
  if (szPath == nullptr || szPattern == nullptr || flags < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::string path = vemo::platform::Env::Current()->Resolve(szPath);
  vemo::platform::UniqueFile in(std::fopen(path.c_str(), "r"));
  if (!in) {
    if (errno == ENOENT) {
      return vemo::core::CreateWithLine(path, szText);
    }
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  // The file's stat is taken before the search and handed to the rewrite with the line number.
  struct stat st;
  if (!vemo::core::StatEditedFile(in.get(), &st)) {
    return -1;
  }
  long line = vemo::core::FindMatchingLine(in.get(), szPattern, flags);
  if (line < 0) {
    return -1;
  }
  if (line == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  return vemo::core::RewriteWithLineEdit(in.get(), path, st, {line, szText, /*replace=*/true});
}
