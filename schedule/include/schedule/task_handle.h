// An owned scheduled task record (from VEMOSchedTaskAlloc), freed with VEMOSchedTaskFree
// when it goes out of scope.
#ifndef VEMO_SCHEDULE_TASK_HANDLE_H_
#define VEMO_SCHEDULE_TASK_HANDLE_H_

#include "core/container_handle.h"
#include "schedule/task.h"

namespace vemo::schedule {

using TaskHandle = core::ContainerHandle<VEMO_SCHED_TASK, VEMOSchedTaskFree>;

}  // namespace vemo::schedule

#endif  // VEMO_SCHEDULE_TASK_HANDLE_H_
