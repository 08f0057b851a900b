/*
 * Removes the first occurrence of szFind, with VLIBCStrReplace's checks and results.
 */
#include "core/str.h"

int VLIBCStrDelete(char* sz, const char* szFind, char* szOut, int cbOut) {
  return VLIBCStrReplace(sz, szFind, "", szOut, cbOut);
}
