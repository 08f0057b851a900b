/*
 * Returns the index of the first flash directory record whose name matches case-insensitively.
 * Null arguments or no match, including a count of 0 or less, log and give -1.
 */
#include <strings.h>

#include <string>

#include "core/log.h"
#include "updater/mtd.h"

int GetIdxByName(const char* szName, const FisEntry* pEntries, int count) {
  if (szName == nullptr || pEntries == nullptr) {
    vemo::Log(LOG_ERR, "%s(%d): parameter error", __func__, __LINE__);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    if (strcasecmp(std::string(FisName(pEntries[i])).c_str(), szName) == 0) {
      return i;
    }
  }
  vemo::Log(LOG_ERR, "%s(%d): unknown partition name [%s]", __func__, __LINE__, szName);
  return -1;
}
