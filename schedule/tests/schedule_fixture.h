// The simulated appliance that the store and back-end tests share: a root with the
// crontab, the directories of the task store, the BIOS driver and the clock at
// Wednesday 2013-05-15 10:30 (UTC), and helpers to make and read tasks and to set the
// time zone.
#ifndef VEMO_SCHEDULE_TESTS_SCHEDULE_FIXTURE_H_
#define VEMO_SCHEDULE_TESTS_SCHEDULE_FIXTURE_H_

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "schedule/backend.h"
#include "schedule/task.h"
#include "test_root.h"

namespace vemo::schedule::testing {

struct FreeTask {
  void operator()(VEMO_SCHED_TASK* task) const { VEMOSchedTaskFree(task); }
};
using Task = std::unique_ptr<VEMO_SCHED_TASK, FreeTask>;

// A task list freed at scope exit.
class TaskList {
 public:
  TaskList() = default;
  ~TaskList() { VEMOSchedTaskListFree(&head_); }
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;
  PVEMO_SCHED_TASK* ref() { return &head_; }
  PVEMO_SCHED_TASK head() const { return head_; }
  std::vector<const VEMO_SCHED_TASK*> items() const {
    std::vector<const VEMO_SCHED_TASK*> items;
    for (PVEMO_SCHED_TASK task = head_; task != nullptr; task = task->Next) {
      items.push_back(task);
    }
    return items;
  }

 private:
  PVEMO_SCHED_TASK head_ = nullptr;
};

using vemo::testing::ScopedTimeZone;

class ScheduleTest : public ::testing::Test {
 protected:
  ScheduleTest() {
    root_.Write("/.sim.conf", "now=2013-05-15 10:30\n");
    root_.Write("/etc/crontab", "");
    root_.Write("/dev/vemobios", "");
    root_.MakeDir("/tmp");
    root_.MakeDir("/usr/vemo/etc");
    simulation_ = std::make_unique<vemo::testing::ScopedSimulation>(root_);
  }
  // A new ordinary task (the store's defaults) running `command` daily at 02:30.
  static Task NewTask(const char* command) {
    Task task(VEMOSchedTaskAlloc());
    EXPECT_NE(task, nullptr);
    VEMOSchedTaskSetCmd(task.get(), command);
    VEMOSchedTaskSetRunHour(task.get(), 2);
    VEMOSchedTaskSetRunMin(task.get(), 30);
    VEMOSchedTaskSetApp(task.get(), "VEMO.Test");
    VEMOSchedTaskSetAppName(task.get(), "Test");
    VEMOSchedTaskSetAction(task.get(), "run");
    return task;
  }

  ScopedTimeZone zone_{"UTC0"};
  vemo::testing::TempRoot root_;
  std::unique_ptr<vemo::testing::ScopedSimulation> simulation_;
};

}  // namespace vemo::schedule::testing

#endif  // VEMO_SCHEDULE_TESTS_SCHEDULE_FIXTURE_H_
