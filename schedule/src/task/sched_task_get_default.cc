/*
 * Fills a record with the defaults of the back-end numbered in its Backend field, which must be
 * set first. Returns that back-end's result, or -1 from the dispatch.
 */
#include "core/log.h"
#include "schedule/task.h"
#include "task/task_dispatch.h"

namespace {
constexpr char kSource[] = "sched_task_get_default";
}  // namespace

int VEMOSchedTaskGetDefault(PVEMO_SCHED_TASK pTask) {
  VEMO_REQUIRE(pTask != nullptr, "((void *)0) != pTask", -1);
  return vemo::schedule::DispatchTask(pTask, &VEMO_SCHED_BACKEND::get_default, "get_default",
                                      kSource);
}
