// The defaults of a back-end's new task: a few keys given by the back-end, every other
// persisted field from `parm_table`'s defaults.
#ifndef VEMO_SCHEDULE_TASK_TASK_DEFAULTS_H_
#define VEMO_SCHEDULE_TASK_TASK_DEFAULTS_H_

#include <initializer_list>
#include <utility>

#include "schedule/task.h"

namespace vemo::schedule {

using DefaultKeys = std::initializer_list<std::pair<const char*, const char*>>;

// Fills the task's persisted fields from `keys` and the table's defaults. 0, or -1 after
// logging "Alloc hash failed" with `source`.
int LoadTaskDefaults(PVEMO_SCHED_TASK task, DefaultKeys keys, const char* source);

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_TASK_TASK_DEFAULTS_H_
