/*
 * Tokenizes a copy of the text, since strsep writes NULs into it.
 */
#include "str/str_split.h"

#include <string.h>

#include <string>

#include "core/error.h"
#include "core/str.h"

namespace vemo::core {

int SplitInto(const char* text, const char* delimiters, VEMO_SZ_LIST** list, bool keep_empty,
              const char* source, int line) {
  if (text == nullptr || delimiters == nullptr || list == nullptr || *list == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, source, line);
    return -1;
  }
  std::string copy(text);
  char* cursor = copy.data();
  int count = 0;
  // With keep_empty, "a,,b" gives three tokens and "" gives one; without it, they give two and
  // none.
  auto next = [&] {
    return keep_empty ? strsep(&cursor, delimiters) : VLIBCStrSepNonEmpty(&cursor, delimiters);
  };
  for (char* token = next(); token != nullptr; token = next()) {
    // Tokens pushed before a failed push stay on the list.
    if (VLIBCSzListPush(list, token) < 0) {
      return -1;
    }
    ++count;
  }
  return count;
}

}  // namespace vemo::core
