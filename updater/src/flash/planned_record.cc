/*
 * Finds, through GetIdxByName, the flash directory record named by a gPatchInfo entry. When the
 * record is absent it logs under the caller's operation name.
 */
#include "flash/planned_record.h"

#include "core/log.h"

const FisEntry* PlannedRecord(const char* operation, int index, const FisEntry* pEntries,
                              int count) {
  // `index` is not range-checked, so it must name a filled slot of gPatchInfo.
  const char* name = gPatchInfo[index].partition;
  const int found = GetIdxByName(name, pEntries, count);
  if (found < 0) {
    vemo::Log(LOG_ERR, "%s(%d): get idx of partition %d [%s] fail", operation, __LINE__, index,
              name);
    return nullptr;
  }
  return &pEntries[found];
}
