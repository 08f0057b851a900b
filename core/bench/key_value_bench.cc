// Reading the last key of a 10,000-line key-value file and setting a middle key, with
// the library against a plain getline scan and a plain read-modify-rename.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/key_value.h"
#include "platform/env.h"

namespace {

constexpr int kLines = 10000;

// A simulated root holding "/etc/bench.conf" of kLines definitions "keyN=\"valueN\"".
class BenchFile {
 public:
  BenchFile() {
    char pattern[] = "/tmp/vemo-bench.XXXXXX";
    root_ = mkdtemp(pattern);
    std::filesystem::create_directories(root_ + "/etc");
    path_ = root_ + "/etc/bench.conf";
    std::ofstream out(path_);
    for (int i = 0; i < kLines; ++i) {
      out << "key" << i << "=\"value" << i << "\"\n";
    }
    env_ = vemo::platform::NewSimulatedEnv(root_, "/dev/null");
    vemo::platform::Env::Install(env_.get());
  }
  ~BenchFile() { std::filesystem::remove_all(root_); }

  const std::string& path() const { return path_; }

 private:
  std::string root_;
  std::string path_;
  std::unique_ptr<vemo::platform::Env> env_;
};

BenchFile& File() {
  static BenchFile file;
  return file;
}

const std::string kLastKey = "key" + std::to_string(kLines - 1);
const std::string kMiddleKey = "key" + std::to_string(kLines / 2);

void BM_GetLastKey_Library(benchmark::State& state) {
  File();
  char value[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        VLIBCFileGetKeyValue("/etc/bench.conf", kLastKey.c_str(), value, sizeof value, 0));
  }
}
BENCHMARK(BM_GetLastKey_Library);

void BM_GetLastKey_Getline(benchmark::State& state) {
  const std::string prefix = kLastKey + "=";
  for (auto _ : state) {
    std::ifstream in(File().path());
    std::string line;
    std::string value;
    while (std::getline(in, line)) {
      if (line.compare(0, prefix.size(), prefix) == 0) {
        value = line.substr(prefix.size());
        break;
      }
    }
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetLastKey_Getline);

void BM_SetMiddleKey_Library(benchmark::State& state) {
  File();
  int i = 0;
  for (auto _ : state) {
    const std::string value = "v" + std::to_string(i++);
    benchmark::DoNotOptimize(
        VLIBCFileSetKeyValue("/etc/bench.conf", kMiddleKey.c_str(), value.c_str(), "%s=\"%s\"\n"));
  }
}
BENCHMARK(BM_SetMiddleKey_Library);

// The same work done plainly: read the file, replace the line, write a temporary file
// beside it, sync it and rename it over the file.
void BM_SetMiddleKey_ReadModifyRename(benchmark::State& state) {
  const std::string& path = File().path();
  const std::string prefix = kMiddleKey + "=";
  int i = 0;
  for (auto _ : state) {
    std::ifstream in(path);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, prefix.size(), prefix) == 0) {
        line = prefix + "\"v" + std::to_string(i++) + "\"";
      }
      out << line << '\n';
    }
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "w");
    const std::string text = out.str();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    fsync(fileno(file));
    std::fclose(file);
    std::rename(temp.c_str(), path.c_str());
  }
}
BENCHMARK(BM_SetMiddleKey_ReadModifyRename);

}  // namespace

BENCHMARK_MAIN();
