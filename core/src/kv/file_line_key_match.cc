/*
 * Returns 1 when a line that is not a comment has exactly szKey as its key, compared after
 * LineText and LineKey, and 0 otherwise. Bad parameters also give 0, with an error set.
 */
#include <cstring>

#include "core/error.h"
#include "core/key_value.h"
#include "kv/config_file.h"

namespace {
constexpr char kSource[] = "file_line_key_match";
}  // namespace

int VLIBCFileLineKeyMatch(const char* szLine, const char* szKey) {
  if (szLine == nullptr || szKey == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return 0;
  }
  std::string_view text = vemo::core::LineText(szLine);
  return !vemo::core::IsCommentLine(text) && vemo::core::LineKey(text) == szKey ? 1 : 0;
}
