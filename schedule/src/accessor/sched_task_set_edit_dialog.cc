/*
 * Stores szText as the task's EditDialog, cut to the field; -1 for NULL pointers.
 */
#include "accessor/task_accessor.h"

namespace {
constexpr char kSource[] = "sched_task_set_edit_dialog";
}  // namespace

int VEMOSchedTaskSetEditDialog(PVEMO_SCHED_TASK pTask, const char* szText) {
  return vemo::schedule::SetText(kSource, pTask, &VEMO_SCHED_TASK::EditDialog, szText);
}
