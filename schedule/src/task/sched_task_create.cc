/*
 * Creates a task through the back-end numbered in the record's Backend and returns that back-end's
 * result. A POST "task_create" notification with result -1 goes out only when no registered
 * back-end has that number and a create operation. An init failure or a back-end result sends no
 * notification from here.
 */
#include "core/log.h"
#include "schedule/task.h"
#include "task/task_dispatch.h"
#include "task/task_notification.h"

namespace {
constexpr char kSource[] = "sched_task_create";
}  // namespace

int VEMOSchedTaskCreate(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  vemo::schedule::Dispatched how = vemo::schedule::Dispatched::kDone;
  const int result =
      vemo::schedule::DispatchTask(pTask, &VEMO_SCHED_BACKEND::create, "create", kSource, &how);
  if (how == vemo::schedule::Dispatched::kNoBackend) {
    vemo::schedule::TaskNotification notification("task_create", nullptr, pTask);
    notification.Send(VEMO_PLUGIN_ACTION_POST, -1);
  }
  return result;
}
