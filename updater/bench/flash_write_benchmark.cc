// Writing and verifying a simulated flash partition of 16 or 64 MiB (the argument, in
// MiB) with UPDTCopyFile and UPDTVerifyFile (a progress record after every block),
// against "dd bs=16384" plus "cmp" of the same image on the same file system. The time
// of each iteration is the CPU time it cost, the programs that it ran included.
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "driver/status/flash_progress_records.h"
#include "platform/env.h"
#include "test_root.h"
#include "updater/flash_write.h"

namespace {

struct Setup {
  size_t size;
  vemo::testing::TempRoot root;
  std::string image;
  std::string device;
  std::unique_ptr<vemo::testing::ScopedSimulation> sim;

  explicit Setup(size_t bytes) : size(bytes) {
    std::string data(size, '\0');
    std::mt19937 random(7);
    for (char& byte : data) {
      byte = static_cast<char>(random());
    }
    image = root.Host("/image");
    vemo::testing::WriteHostFile(image, data);
    root.Write("/dev/mtd1", std::string(size, '\xff'));
    root.Write("/sys/class/mtd/mtd1/size", std::to_string(size) + "\n");
    root.Write("/sys/class/mtd/mtd1/erasesize", "65536\n");
    root.MakeDir("/tmp");
    device = root.Host("/dev/mtd1");
    sim = std::make_unique<vemo::testing::ScopedSimulation>(root);
  }
};

Setup& Shared(const benchmark::State& state) {
  static std::unique_ptr<Setup> setup;  // one simulation installed at a time
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  if (!setup || setup->size != size) {
    setup.reset();
    setup = std::make_unique<Setup>(size);
  }
  return *setup;
}

// CPU seconds of this process and of the children it has waited for.
double CpuSeconds() {
  double seconds = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    struct rusage usage;
    getrusage(who, &usage);
    seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return seconds;
}

void BM_CopyAndVerify(benchmark::State& state) {
  Setup& setup = Shared(state);
  for (auto _ : state) {
    const double start = CpuSeconds();
    vemo::updater::FlashProgressRecords records;
    FlashWriteCount count{&records, 2 * setup.size, 0};
    if (UPDTCopyFile(setup.image.c_str(), "/dev/mtd1", static_cast<long long>(setup.size), 16384,
                     &count) != 0 ||
        UPDTVerifyFile(setup.image.c_str(), "/dev/mtd1", static_cast<long long>(setup.size), 8192,
                       &count) != 0) {
      state.SkipWithError("copy or verify failed");
    }
    state.SetIterationTime(CpuSeconds() - start);
  }
}
BENCHMARK(BM_CopyAndVerify)->Arg(16)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DdAndCmp(benchmark::State& state) {
  Setup& setup = Shared(state);
  using vemo::platform::ShellQuote;
  const std::string command = "dd if=" + ShellQuote(setup.image) +
                              " of=" + ShellQuote(setup.device) +
                              " bs=16384 conv=notrunc 2>/dev/null && cmp " +
                              ShellQuote(setup.image) + " " + ShellQuote(setup.device);
  for (auto _ : state) {
    const double start = CpuSeconds();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("dd or cmp failed");
    }
    state.SetIterationTime(CpuSeconds() - start);
  }
}
BENCHMARK(BM_DdAndCmp)->Arg(16)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
