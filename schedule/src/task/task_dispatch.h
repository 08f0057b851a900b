// Carrying out an operation on a task record through the back-end that owns it: the
// first registered back-end, in registration order, whose number is the record's
// `Backend` and which has the operation.
#ifndef VEMO_SCHEDULE_TASK_TASK_DISPATCH_H_
#define VEMO_SCHEDULE_TASK_TASK_DISPATCH_H_

#include "schedule/backend.h"

namespace vemo::schedule {

using TaskOperation = int (*VEMO_SCHED_BACKEND::*)(PVEMO_SCHED_TASK task);

enum class Dispatched { kDone, kNoBackend };

// Initialises the registry and calls the operation `op` (named `name` in messages) of
// the task's back-end; the operation's result, or -1 after logging "Init backend
// failed", "Failed to <name> for backend" or (with kNoBackend, 0x2000) "No <name>
// backend". `source` names the calling file in messages.
int DispatchTask(PVEMO_SCHED_TASK task, TaskOperation op, const char* name, const char* source,
                 Dispatched* how = nullptr);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_TASK_TASK_DISPATCH_H_
