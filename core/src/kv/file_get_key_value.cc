/*
 * Looks a key up in a key-value file and copies its trimmed value into the caller's buffer. Each
 * line is first tested by MayDefineKey, then cut by LineText, and compared by LineKey, skipping
 * comment lines. The first definition wins unless VLIBC_KEY_LAST asks for the last. Returns the
 * value's size with its NUL, 0 with a not-found error, or -1; a null szValue with cbValue 0 asks
 * only for the size.
 */
#include <cstring>
#include <string>

#include "core/appliance_file.h"
#include "core/error.h"
#include "core/key_value.h"
#include "core/line_reader.h"
#include "kv/config_file.h"
#include "platform/file.h"
#include "str/trim_space.h"

namespace {
constexpr char kSource[] = "file_get_key_value";
}  // namespace

int VLIBCFileGetKeyValue(const char* szPath, const char* szKey, char* szValue, int cbValue,
                         int flags) {
  if (szPath == nullptr || szKey == nullptr || flags < 0 || cbValue < 0 ||
      (szValue == nullptr && cbValue != 0)) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File in = vemo::core::OpenForReading(szPath);
  if (!in) {
    return -1;
  }
  const bool last = (flags & VLIBC_KEY_LAST) != 0;
  vemo::core::LineReader lines(in.Stream("r"));
  std::string_view line;
  bool found = false;
  std::string value;
  const std::string_view key = szKey;
  while (lines.Next(&line)) {
    if (!vemo::core::MayDefineKey(line, key)) {
      continue;
    }
    std::string_view text = vemo::core::LineText(line);
    if (vemo::core::IsCommentLine(text) || vemo::core::LineKey(text) != key) {
      continue;
    }
    // The value is everything after the '=' that ends the key; nothing there is no value.
    size_t key_end = vemo::core::KeyEnd(text);
    // "key=" has size 4 and KeyEnd 3, so it holds no value. "key=v" gives "v". A value of only
    // blanks trims to "" yet still counts as found.
    if (key_end + 1 < text.size()) {
      value = vemo::core::TrimSpace(text.substr(key_end + 1));
      found = true;
    }
    // Without VLIBC_KEY_LAST the search stops at the first definition even when it has no value,
    // so the result is then 0. With it, a later "key=" keeps the earlier value.
    if (!last) {
      break;
    }
  }
  if (!found) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return 0;
  }
  // E.g. value "abc" needs 4 bytes, and 4 is returned whether or not it was copied.
  const int needed = static_cast<int>(value.size()) + 1;
  if (szValue != nullptr) {
    if (needed > cbValue) {
      VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
      return -1;
    }
    std::memcpy(szValue, value.c_str(), static_cast<size_t>(needed));
  }
  return needed;
}
