/*
 * Applies the set and remove hashes to one line for VLIBCFileSetKeys. The line is trimmed first,
 * so blank and indented comment lines are left to be copied. A key in pRemove is dropped and taken
 * out of pRemove. A key in pSet is written as the hash's key with its value and taken out of pSet.
 * Returns 1 for a rewritten or dropped line, 0 for a line to copy, -1 on error.
 */
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "kv/config_file.h"
#include "str/trim_space.h"

namespace {
constexpr char kSource[] = "line_key_move_hash2_file";
}  // namespace

int VLIBILineKeyMoveHash2File(const char* szLine, std::FILE* out, VEMO_SZ_HASH* pSet,
                              VEMO_SZ_HASH* pRemove, const char* szFormat) {
  if (szLine == nullptr || out == nullptr || pSet == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const std::string_view text = vemo::core::TrimSpace(szLine);
  if (text.empty() || vemo::core::IsCommentLine(text)) {
    return 0;
  }
  const std::string key(vemo::core::LineKey(text));
  // pRemove is checked first, so a key in both hashes has its line dropped. It then stays in pSet
  // and is appended by VLIBCFileSetKeys.
  if (pRemove != nullptr && VLIBCSzHashGetValue(pRemove, key.c_str()) != nullptr) {
    if (VLIBCSzHashRemoveKey(pRemove, key.c_str()) == nullptr) {
      vemo::Log(LOG_ERR, "%s:%d VLIBCSzHashRemoveKey() szKey=%s", kSource, __LINE__, key.c_str());
      return -1;
    }
    return 1;
  }
  const char* value = VLIBCSzHashGetValue(pSet, key.c_str());
  if (value == nullptr) {
    return 0;
  }
  // Uses the hash's spelling of the key, not the line's.
  if (!vemo::core::WriteDefinition(out, szFormat, key.c_str(), value)) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  // Removing the key marks it as done, so VLIBCFileSetKeys does not append it again.
  if (VLIBCSzHashRemoveKey(pSet, key.c_str()) == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCSzHashRemoveKey() szKey=%s", kSource, __LINE__, key.c_str());
    return -1;
  }
  return 1;
}
