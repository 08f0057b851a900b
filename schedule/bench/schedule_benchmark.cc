// Benchmark of the task store: creating tasks one by one through VEMOSchedTaskSave
// (each creation allocates an ID, rewrites the store's copies and the crontab), and
// listing the store with every task's next trigger time, for stores of 100 and 1,000
// tasks. Run: build/schedule/schedule_benchmark
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "schedule/backend.h"
#include "schedule/task.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

std::unique_ptr<TempRoot> NewRoot() {
  setenv("TZ", "UTC0", 1);
  tzset();
  auto root = std::make_unique<TempRoot>();
  root->Write("/.sim.conf", "now=2013-05-15 10:30\n");
  root->Write("/etc/crontab", "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n");
  root->MakeDir("/usr/vemo/etc");
  root->MakeDir("/tmp");
  return root;
}

bool CreateTask(int i) {
  PVEMO_SCHED_TASK task = VEMOSchedTaskAlloc();
  bool ok = task != nullptr && VEMOSchedTaskSetCmd(task, "/usr/bin/backup --job 42") == 0 &&
            VEMOSchedTaskSetRunHour(task, static_cast<unsigned>(i % 24)) == 0 &&
            VEMOSchedTaskSetApp(task, "VEMO.Backup") == 0 && VEMOSchedTaskSave(task) == 0;
  VEMOSchedTaskFree(task);
  return ok;
}

// Creates range(0) tasks in an empty store, one by one (one iteration); the time is per
// creation.
void BM_CreateTasks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto root = NewRoot();
  ScopedSimulation simulation(*root);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      if (!CreateTask(i)) {
        state.SkipWithError("creating a task failed");
        return;
      }
    }
  }
  state.counters["per_task"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateTasks)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Lists a store of range(0) tasks with their next trigger times.
void BM_ListTasks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto root = NewRoot();
  ScopedSimulation simulation(*root);
  std::string store;
  for (int i = 1; i <= count; ++i) {
    store += "[" + std::to_string(i) + "]\nid=" + std::to_string(i) + "\nname=Task " +
             std::to_string(i) +
             "\nstate=enabled\ntype=weekly\nweek=0100010\nrun hour=8\nrun min=30\n"
             "repeat hour=4\nlast work hour=20\napp=VEMO.Backup\napp name=Backup\naction=run\n"
             "cmd=L3Vzci9iaW4vYmFja3VwIC0tam9iIDQy\n";
  }
  root->Write(VEMO_SCHED_CONF_TMP, store);
  for (auto _ : state) {
    PVEMO_SCHED_TASK list = nullptr;
    if (vemoschedule_list_get(&list, nullptr) != count) {
      state.SkipWithError("listing failed");
    }
    VEMOSchedTaskListFree(&list);
  }
  state.counters["per_task"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListTasks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
