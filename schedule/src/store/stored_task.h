// Reading one section of the task store into a task record with its next trigger time:
// the conversion that the listing and the crontab's follow-up of a change share.
#ifndef VEMO_SCHEDULE_STORE_STORED_TASK_H_
#define VEMO_SCHEDULE_STORE_STORED_TASK_H_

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

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_STORE_STORED_TASK_H_
