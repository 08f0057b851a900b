/*
 * Works like strsep but skips empty tokens: "a,,b" gives "a", then "b", then NULL.
 */
#include <string.h>

#include "core/str.h"

char* VLIBCStrSepNonEmpty(char** pszCursor, const char* szDelim) {
  if (pszCursor == nullptr || szDelim == nullptr) {
    return nullptr;
  }
  char* token = nullptr;
  do {
    token = strsep(pszCursor, szDelim);
  } while (token != nullptr && *token == '\0');
  return token;
}
