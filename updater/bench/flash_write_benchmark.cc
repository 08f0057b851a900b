// Writing and verifying a 16 MiB simulated flash partition with UPDTCopyFile and
// UPDTVerifyFile (a progress record after every block), against "dd bs=16384" plus
// "cmp" of the same image on the same file system.
#include <cstdlib>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/env.h"
#include "test_root.h"
#include "updater/flash_write.h"

namespace {

constexpr size_t kPartitionSize = 16 << 20;

struct Setup {
  vemo::testing::TempRoot root;
  std::string image;
  std::string device;
  std::unique_ptr<vemo::testing::ScopedSimulation> sim;

  Setup() {
    std::string bytes(kPartitionSize, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) {
      byte = static_cast<char>(random());
    }
    image = root.Host("/image");
    vemo::testing::WriteHostFile(image, bytes);
    root.Write("/dev/mtd1", std::string(kPartitionSize, '\xff'));
    root.Write("/sys/class/mtd/mtd1/size", std::to_string(kPartitionSize) + "\n");
    root.Write("/sys/class/mtd/mtd1/erasesize", "65536\n");
    root.MakeDir("/tmp");
    device = root.Host("/dev/mtd1");
    sim = std::make_unique<vemo::testing::ScopedSimulation>(root);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_CopyAndVerify(benchmark::State& state) {
  Setup& setup = Shared();
  for (auto _ : state) {
    gFlashBytesTotal = 2 * kPartitionSize;
    gFlashBytesDone = 0;
    if (UPDTCopyFile(setup.image.c_str(), "/dev/mtd1", kPartitionSize, 16384) != 0 ||
        UPDTVerifyFile(setup.image.c_str(), "/dev/mtd1", kPartitionSize, 8192) != 0) {
      state.SkipWithError("copy or verify failed");
    }
  }
}
BENCHMARK(BM_CopyAndVerify)->Unit(benchmark::kMillisecond);

void BM_DdAndCmp(benchmark::State& state) {
  Setup& setup = Shared();
  using vemo::platform::ShellQuote;
  const std::string command = "dd if=" + ShellQuote(setup.image) +
                              " of=" + ShellQuote(setup.device) +
                              " bs=16384 conv=notrunc 2>/dev/null && cmp " +
                              ShellQuote(setup.image) + " " + ShellQuote(setup.device);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("dd or cmp failed");
    }
  }
}
BENCHMARK(BM_DdAndCmp)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
