// Benchmark of the task store, each case beside the plain work it is measured against:
// - creating one task through VEMOSchedTaskSave in a store of 100 and 1,000 tasks (the
//   task is removed again outside the measured time), beside appending one line to a
//   file with fsync, and beside the synced rewrites of three files of the store's size;
// - creating 100 and 1,000 tasks one by one from an empty store;
// - listing a store of 100 and 1,000 tasks with every task's next trigger time, beside a
//   std::getline parse of the same store into one map per section; both also in a fresh
//   child process whose peak resident memory growth is reported (counter "peak_kib").
// Run: build/schedule/schedule_benchmark
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "getline_sections.h"
#include "schedule/backend.h"
#include "schedule/task.h"
#include "synced_floors.h"
#include "test_root.h"

namespace {

using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

constexpr char kCrontab[] = "0\t4\t*\t*\t*\troot\t/usr/sbin/logrotate\n";

std::unique_ptr<TempRoot> NewRoot() {
  setenv("TZ", "UTC0", 1);
  tzset();
  auto root = std::make_unique<TempRoot>();
  root->Write("/.sim.conf", "now=2013-05-15 10:30\n");
  root->Write("/etc/crontab", kCrontab);
  root->MakeDir("/usr/vemo/etc");
  root->MakeDir("/tmp");
  return root;
}

// A store of tasks 1 to `count`, every persisted key written as the store writes them.
std::string StoreText(int count) {
  std::string store;
  for (int i = 1; i <= count; ++i) {
    const std::string id = std::to_string(i);
    store += "\n[" + id + "]\nid=" + id +
             "\ncan edit owner=1\ncan edit name=1\nlistable=1\ncan run from ui=1\n"
             "can delete from ui=1\ncan edit from ui=1\ncan run app same time=1\n"
             "can run task same time=0\nsimple edit form=0\nowner=0\nstart year=2013\n"
             "start month=5\nstart day=15\nrun hour=" +
             std::to_string(i % 24) + "\nrun min=30\nrepeat hour=4\nlast work hour=20\nname=Task " +
             id +
             "\nedit form=\nedit dialog=VEMO.VDS.TaskScheduler.EditDialog\napp=VEMO.Backup\n"
             "app name=Backup\napp args=\naction=run\nweek=0100010\n"
             "cmd=L3Vzci9iaW4vYmFja3VwIC0tam9iIDQy\nstate=enabled\ntype=weekly\n";
  }
  return store;
}

bool CreateTask(int i) {
  PVEMO_SCHED_TASK task = VEMOSchedTaskAlloc();
  bool ok = task != nullptr && VEMOSchedTaskSetCmd(task, "/usr/bin/backup --job 42") == 0 &&
            VEMOSchedTaskSetRunHour(task, static_cast<unsigned>(i % 24)) == 0 &&
            VEMOSchedTaskSetApp(task, "VEMO.Backup") == 0 && VEMOSchedTaskSave(task) == 0;
  VEMOSchedTaskFree(task);
  return ok;
}

void PerTask(benchmark::State& state, int count) {
  state.counters["per_task"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The floor of a change that must survive a power cut: one line appended to a file and
// synced.
void BM_AppendFsync(benchmark::State& state) {
  auto root = NewRoot();
  const std::string path = root->Host("/etc/crontab");
  for (auto _ : state) {
    if (!vemo::testing::AppendSynced(path, kCrontab)) {
      state.SkipWithError("appending failed");
    }
  }
}
BENCHMARK(BM_AppendFsync)->Unit(benchmark::kMillisecond);

// What durability alone asks of a change of one task: its three files (the store's two
// copies and the crontab) each replaced by a temporary file that is synced and renamed
// over it, and each folder synced after.
void BM_ThreeSyncedRewrites(benchmark::State& state) {
  auto root = NewRoot();
  const std::string content = StoreText(static_cast<int>(state.range(0)));
  const std::string files[] = {root->Host(VEMO_SCHED_CONF), root->Host(VEMO_SCHED_CONF_TMP),
                               root->Host("/etc/crontab")};
  for (auto _ : state) {
    for (const std::string& path : files) {
      if (!vemo::testing::RewriteSynced(path, content)) {
        state.SkipWithError("rewriting failed");
      }
    }
  }
}
BENCHMARK(BM_ThreeSyncedRewrites)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Creates one task in a store of range(0) tasks whose crontab follows it.
void BM_CreateTask(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto root = NewRoot();
  ScopedSimulation simulation(*root);
  root->Write(VEMO_SCHED_CONF_TMP, StoreText(count));
  root->Write(VEMO_SCHED_CONF, StoreText(count));
  if (vemoschedule_sync() != 0) {
    state.SkipWithError("synchronising failed");
    return;
  }
  for (auto _ : state) {
    if (!CreateTask(count)) {
      state.SkipWithError("creating a task failed");
      return;
    }
    state.PauseTiming();
    if (vemoschedule_remove(count + 1) != 1) {
      state.SkipWithError("removing the task failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateTask)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
  PerTask(state, count);
}
BENCHMARK(BM_CreateTasks)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

bool ListTasks(int count) {
  PVEMO_SCHED_TASK list = nullptr;
  const bool ok = vemoschedule_list_get(&list, nullptr) == count;
  VEMOSchedTaskListFree(&list);
  return ok;
}

// The plain counterpart of a listing: the store read with std::getline into one map of
// entries per section.
bool ParseStore(const std::string& path, int count) {
  const vemo::testing::GetlineSections sections = vemo::testing::GetlineParse(path);
  benchmark::DoNotOptimize(sections.data());
  return static_cast<int>(sections.size()) == count;
}

// A value of the process's status file ("VmRSS:", "VmHWM:") in KiB.
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

// Runs `work` once in a fresh child process and returns how far its resident memory rose
// above what it had before (KiB), or -1.
long PeakGrowthKib(const std::function<bool()>& work) {
  int channel[2];
  if (pipe(channel) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // Resets the peak to the present size ("5" in clear_refs).
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKib("VmRSS:");
    long growth = work() ? StatusKib("VmHWM:") - before : -1;
    _exit(write(channel[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
  }
  close(channel[1]);
  long growth = -1;
  if (child < 0 || read(channel[0], &growth, sizeof growth) != sizeof growth) {
    growth = -1;
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return growth;
}

// Lists a store of range(0) tasks with their next trigger times.
void BM_ListTasks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto root = NewRoot();
  ScopedSimulation simulation(*root);
  root->Write(VEMO_SCHED_CONF_TMP, StoreText(count));
  for (auto _ : state) {
    if (!ListTasks(count)) {
      state.SkipWithError("listing failed");
    }
  }
  PerTask(state, count);
}
BENCHMARK(BM_ListTasks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ParseStore(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto root = NewRoot();
  root->Write(VEMO_SCHED_CONF_TMP, StoreText(count));
  const std::string path = root->Host(VEMO_SCHED_CONF_TMP);
  for (auto _ : state) {
    if (!ParseStore(path, count)) {
      state.SkipWithError("parsing failed");
    }
  }
  PerTask(state, count);
}
BENCHMARK(BM_ParseStore)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The peak memory of one listing (range(1) 1) or one getline parse (0) of range(0) tasks,
// each in a fresh child process; the time is that of the whole child.
void BM_PeakMemory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto root = NewRoot();
  ScopedSimulation simulation(*root);
  root->Write(VEMO_SCHED_CONF_TMP, StoreText(count));
  const std::string path = root->Host(VEMO_SCHED_CONF_TMP);
  long peak = -1;
  for (auto _ : state) {
    peak = state.range(1) != 0 ? PeakGrowthKib([count] { return ListTasks(count); })
                               : PeakGrowthKib([&path, count] { return ParseStore(path, count); });
    if (peak < 0) {
      state.SkipWithError("measuring failed");
    }
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
}
BENCHMARK(BM_PeakMemory)
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
