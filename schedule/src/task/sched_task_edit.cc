/*
 * Edits a stored task. It first loads the stored record with the same ID, then sends a PRE
 * notification carrying the old and new records, calls the back-end's edit, and sends POST with
 * the result. A failed PRE is only logged and the edit still runs. If the notification is not ok,
 * the edit is skipped and POST still reports -1. A failed load returns -1 before any notification
 * is sent.
 */
#include <cstdlib>

#include "core/error.h"
#include "core/log.h"
#include "schedule/task.h"
#include "schedule/task_handle.h"
#include "task/task_dispatch.h"
#include "task/task_notification.h"

namespace {
constexpr char kSource[] = "sched_task_edit";
}  // namespace

int VEMOSchedTaskEdit(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  // A bare record: the stored task fills it whole.
  vemo::schedule::TaskHandle stored(
      static_cast<PVEMO_SCHED_TASK>(std::calloc(1, sizeof(VEMO_SCHED_TASK))));
  if (!stored) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  if (VEMOSchedTaskGetByID(pTask->ID, stored.get()) != 0) {
    vemo::Log(LOG_ERR, "%s:%d get task failed. id:[%ld] " VEMO_ERROR_FORMAT, kSource, __LINE__,
              static_cast<long>(pTask->ID), VEMO_ERROR_ARGS);
    return -1;
  }
  vemo::schedule::TaskNotification notification("task_edit", stored.get(), pTask);
  // Starts at -1, so POST reports failure when the edit never ran.
  int result = -1;
  if (notification.ok()) {
    if (notification.Send(VEMO_PLUGIN_ACTION_PRE, 0) != 0) {
      vemo::Log(LOG_ERR, "%s:%d Fail to execute task plugin (PRE)", kSource, __LINE__);
    }
    result = vemo::schedule::DispatchTask(pTask, &VEMO_SCHED_BACKEND::edit, "edit", kSource);
  }
  if (notification.Send(VEMO_PLUGIN_ACTION_POST, result) != 0) {
    vemo::Log(LOG_ERR, "%s:%d Fail to execute task plugin (POST)", kSource, __LINE__);
  }
  return result;
}
