// Reading one section of the task store into a task record with its next trigger time:
// the conversion that the listing and the crontab's follow-up of a change share.
#ifndef VEMO_SCHEDULE_STORE_STORED_TASK_H_
#define VEMO_SCHEDULE_STORE_STORED_TASK_H_

#include <functional>

#include "core/sz_hash.h"
#include "schedule/task.h"

namespace vemo::schedule {

enum class StoredTask {
  kTask,    // *task is a new record, for the caller to free
  kNoTask,  // the entries are no task (logged with `source`); the listing leaves them out
  kFailed,  // no memory (0x0200, logged)
};

// Makes a record of the section `name` with `entries`; its text fields hold their texts,
// the bytes after each terminator are left as they are.
StoredTask ReadStoredTask(const char* name, const VEMO_SZ_HASH* entries, const char* source,
                          PVEMO_SCHED_TASK* task);

// Hands `take` a record of each task of the store's working copy, in file order, one
// section read at a time; `take` owns the record and returns false to stop. Sections that
// are no task are logged with `source` and skipped. true when every task was handed over
// (also without a store); false when `take` stopped, or after recording the codes of
// the reading (0x0900, 0x0A00, 0x0200).
bool ForEachStoredTask(const char* source, const std::function<bool(PVEMO_SCHED_TASK)>& take);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_STORE_STORED_TASK_H_
