// Power schedule entries as tasks of the `vemoautopower` back-end: the task ID that
// encodes an entry's kind and values, and the conversions between entries and records.
#ifndef VEMO_SCHEDULE_BACKEND_POWER_TASK_H_
#define VEMO_SCHEDULE_BACKEND_POWER_TASK_H_

#include <vector>

#include "schedule/power.h"
#include "schedule/task.h"

namespace vemo::schedule {

// minute + 100 hour + 10 000 mask + 10 000 000 enabled + 60 000 000 (power-on) or
// 80 000 000 (power-off).
long PowerId(int kind, const VEMOPowerEntry& entry);

// The kind and values of a power ID; false when the ID's leading digit is not 6 to 9.
bool DecodePowerId(long id, int* kind, VEMOPowerEntry* entry);

// Fills a record that holds the power defaults from the entry and computes its next
// trigger time. 0, or -1 after logging with `source`.
int PowerEntryToTask(int kind, const VEMOPowerEntry& entry, PVEMO_SCHED_TASK task,
                     const char* source);

// The entry of a record: enabled, the mask of its weekdays that are on, hour, minute.
VEMOPowerEntry TaskToPowerEntry(const VEMO_SCHED_TASK& task);

// Reads up to 100 entries of the kind into `entries` (resized to their number); false
// after logging "Get auto poweron conf failed." with `source`.
bool ReadPowerEntries(int kind, std::vector<VEMOPowerEntry>* entries, const char* source);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_BACKEND_POWER_TASK_H_
