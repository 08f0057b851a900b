/*
 * Does the reverse of VEMOSchedFlagsToList. It splits a comma list and writes, for each of the
 * first count names, '1' if any item matches that name ignoring case and '0' otherwise; a null
 * name stays '0'. For example, "B,c" with {"a","b","c"} and count 3 gives "011". The result is a
 * static buffer of at most 4095 flags, overwritten by the next call.
 */
#include <strings.h>

#include <cstdio>

#include "core/container_handle.h"
#include "core/str.h"
#include "core/sz_list.h"
#include "schedule/task.h"

const char* VEMOSchedListToFlags(const char* szList, const char* const* pNames, int count) {
  static char flags[4096];
  if (szList == nullptr || pNames == nullptr || count <= 0) {
    return nullptr;
  }
  vemo::core::SzList items(VLIBCSzListAlloc(1024));
  if (!items || VLIBCStrSep(szList, ",", items.ref()) < 0) {
    return nullptr;
  }
  int i = 0;
  for (; i < count && i + 1 < static_cast<int>(sizeof flags); ++i) {
    flags[i] = '0';
    for (int j = 0; j < items.get()->nItem; ++j) {
      if (pNames[i] != nullptr && strcasecmp(VLIBCSzListGet(items.get(), j), pNames[i]) == 0) {
        flags[i] = '1';
      }
    }
  }
  flags[i] = '\0';
  return flags;
}
