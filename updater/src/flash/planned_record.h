// The flash directory record of a patch table entry.
#ifndef VEMO_UPDATER_PLANNED_RECORD_H_
#define VEMO_UPDATER_PLANNED_RECORD_H_

#include "updater/patch_info.h"

// The record of the patch table entry `index` among the `count` records, or null after
// logging "<operation>(<line>): get idx of partition <index> [<name>] fail".
const FisEntry* PlannedRecord(const char* operation, int index, const FisEntry* pEntries,
                              int count);

#endif  // VEMO_UPDATER_PLANNED_RECORD_H_
