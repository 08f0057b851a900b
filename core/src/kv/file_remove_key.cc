/*
 * Removes every definition of a key from a file by copying all other lines to a rewrite and
 * committing it. Comment lines are kept even when they name the key. Returns the number of lines
 * removed, 0 with a not-found error when there are none, or -1.
 */
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/file_rewrite.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "kv/config_file.h"

namespace {
constexpr char kSource[] = "file_remove_key";
}  // namespace

int VLIBCFileRemoveKey(const char* szPath, const char* szKey) {
  if (szPath == nullptr || szKey == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::core::RewrittenFile file;
  vemo::core::FileRewrite rewrite;
  // A missing file fails without a code of its own.
  if (vemo::core::BeginRewrite(szPath, vemo::core::IfMissing::kReport, &file, &rewrite) !=
      vemo::core::OpenResult::kOpened) {
    return -1;
  }
  vemo::core::LineReader lines(file.in);
  std::string_view line;
  int removed = 0;
  bool written = true;
  // The loop stops at the first short write, and that write is reported below.
  while (written && lines.Next(&line)) {
    std::string_view text = vemo::core::LineText(line);
    if (!vemo::core::IsCommentLine(text) && vemo::core::LineKey(text) == szKey) {
      ++removed;
    } else {
      written = std::fwrite(line.data(), 1, line.size(), rewrite.out()) == line.size();
    }
  }
  if (!written || lines.failed()) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  if (removed == 0) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;  // the temporary file goes with the rewrite; the file stays untouched
  }
  return rewrite.Commit(file.st) ? removed : -1;
}
