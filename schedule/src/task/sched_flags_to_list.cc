/*
 * Turns a flag string and a null-ended name list into a comma list: "101" with {"a","b","c"} gives
 * "a,c", and any character other than '0' counts as set. The loop stops at whichever of the two
 * ends first. The result lives in one static buffer, cut to 4095 characters and overwritten by the
 * next call. Null input, or a flag string shorter than minLen, gives null.
 */
#include <cstring>
#include <string>

#include <cstdio>
#include "schedule/task.h"

const char* VEMOSchedFlagsToList(const char* szFlags, const char* const* pNames, int minLen) {
  static char list[4096];
  if (szFlags == nullptr || pNames == nullptr ||
      std::strlen(szFlags) < static_cast<size_t>(minLen < 0 ? 0 : minLen)) {
    return nullptr;
  }
  std::string joined;
  for (size_t i = 0; szFlags[i] != '\0' && pNames[i] != nullptr; ++i) {
    if (szFlags[i] != '0') {
      joined += (joined.empty() ? "" : ",") + std::string(pNames[i]);
    }
  }
  std::snprintf(list, sizeof list, "%s", joined.c_str());
  return list;
}
