/*
 * Returns 1 when the line starts with '[' and its last non-space byte after the first is ']'. For
 * example, "[a] \n" gives 1 and "[" gives 0.
 */
#include <cctype>

#include "core/section.h"

int VLIBCFileIsSectionLine(const char* szLine, int cbLine) {
  if (szLine == nullptr || cbLine < 1 || szLine[0] != '[') {
    return 0;
  }
  int last = cbLine - 1;
  while (last > 0 && std::isspace(static_cast<unsigned char>(szLine[last]))) {
    --last;
  }
  return last > 0 && szLine[last] == ']' ? 1 : 0;
}
