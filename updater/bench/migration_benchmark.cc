// The configuration flow at boot ("updater -c before_service_start") on an appliance
// holding the configuration of build 2000, against its floor: 53 whole-file rewrites
// with fsync (the new content in a temporary file beside the file, synced, renamed over
// it, the folder synced) of the files the flow rewrites, at their sizes, cycling through
// them. The time of each iteration is CPU time: the updater's with the programs it
// started, the rewrites' in this process. A third case starts the updater for an event
// without steps ("before_scemd_start"): what the flow pays before its first step.
//
// VEMO_MIGRATION_ROOT names the appliance root, copied afresh for every run
// (scripts/bench makes it with scripts/old_configuration.sh); VEMO_MIGRATION_UPDATER
// names the updater to run (default: the one built beside this program).
#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "synced_floors.h"
#include "test_root.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRewrites = 53;

double Seconds(const struct timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// CPU seconds of the children this process has waited for.
double ChildrenCpuSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// CPU seconds of this process.
double OwnCpuSeconds() {
  struct timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The appliance root to copy, or "" (the run is skipped) when none is named.
std::string TemplateRoot() {
  const char* root = std::getenv("VEMO_MIGRATION_ROOT");
  return root != nullptr && fs::is_directory(root) ? root : "";
}

std::string Updater() {
  const char* updater = std::getenv("VEMO_MIGRATION_UPDATER");
  if (updater != nullptr && *updater != '\0') {
    return updater;
  }
  return (fs::read_symlink("/proc/self/exe").parent_path() / "updater").string();
}

// One run of the updater for `event` on a fresh copy of the template: its CPU seconds,
// or -1 when it failed.
double RunUpdater(const std::string& template_root, const char* event) {
  vemo::testing::TempRoot root;
  fs::remove_all(root.root());
  fs::copy(template_root, root.root(),
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const double start = ChildrenCpuSeconds();
  const vemo::testing::RunResult result = root.Run(
      Updater(), {"-c", event, "-p", "/etc/VERSION.old"}, {"TZ=CET-1CEST,M3.5.0,M10.5.0/3"});
  const double seconds = ChildrenCpuSeconds() - start;
  return result.exit_status == 0 ? seconds : -1;
}

void RunFlow(benchmark::State& state, const char* event) {
  const std::string template_root = TemplateRoot();
  if (template_root.empty()) {
    state.SkipWithError("VEMO_MIGRATION_ROOT names no appliance root (scripts/bench makes one)");
    return;
  }
  for (auto _ : state) {
    const double seconds = RunUpdater(template_root, event);
    if (seconds < 0) {
      state.SkipWithError("the updater failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_BootMigration(benchmark::State& state) {
  RunFlow(state, "before_service_start");
}
BENCHMARK(BM_BootMigration)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UpdaterWithoutSteps(benchmark::State& state) {
  RunFlow(state, "before_scemd_start");
}
BENCHMARK(BM_UpdaterWithoutSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RewriteFloor(benchmark::State& state) {
  const std::string template_root = TemplateRoot();
  if (template_root.empty()) {
    state.SkipWithError("VEMO_MIGRATION_ROOT names no appliance root (scripts/bench makes one)");
    return;
  }
  static const char* const kFiles[] = {
      "/etc/crontab",
      "/etc/vemoinfo.conf",
      "/etc/ntp.conf",
      "/etc/vemolocalbkp.conf",
      "/usr/vemo/etc/smb.conf",
      "/usr/vemo/etc.defaults/smb.conf",
      "/usr/vemo/etc/share.conf",
      "/usr/vemo/etc/snmpd.conf",
  };
  vemo::testing::TempRoot root;
  std::vector<std::string> contents;
  for (const char* file : kFiles) {
    contents.push_back(vemo::testing::ReadHostFile(template_root + file));
    vemo::testing::WriteHostFile(root.Host(file), contents.back());
  }
  for (auto _ : state) {
    const double start = OwnCpuSeconds();
    for (int i = 0; i < kRewrites; ++i) {
      const size_t file = static_cast<size_t>(i) % contents.size();
      if (!vemo::testing::RewriteSynced(root.Host(kFiles[file]), contents[file])) {
        state.SkipWithError("a rewrite failed");
        break;
      }
    }
    state.SetIterationTime(OwnCpuSeconds() - start);
  }
}
BENCHMARK(BM_RewriteFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
