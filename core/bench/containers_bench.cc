// Speed of the string hash and the string list against the standard containers:
// 100,000 distinct keys set and then looked up, and 100,000 pushes followed by a sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/sz_hash.h"
#include "core/sz_list.h"

namespace {

constexpr int kCount = 100000;

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> made;
    unsigned int state = 12345;
    for (int i = 0; i < kCount; ++i) {
      state = state * 1103515245 + 12345;
      made.push_back("key_" + std::to_string(state % 1000000) + "_" + std::to_string(i));
    }
    return made;
  }();
  return keys;
}

void BM_SzHashSetThenGet(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    VEMO_SZ_HASH* hash = VLIBCSzHashAlloc(0);
    for (const auto& key : keys) {
      VLIBCSzHashSetValue(&hash, key.c_str(), key.c_str());
    }
    for (const auto& key : keys) {
      benchmark::DoNotOptimize(VLIBCSzHashGetValue(hash, key.c_str()));
    }
    VLIBCSzHashFree(hash);
  }
}
BENCHMARK(BM_SzHashSetThenGet)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapSetThenGet(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> map;
    for (const auto& key : keys) {
      map[key] = key;
    }
    for (const auto& key : keys) {
      benchmark::DoNotOptimize(map.find(key));
    }
  }
}
BENCHMARK(BM_UnorderedMapSetThenGet)->Unit(benchmark::kMillisecond);

void BM_SzListPushThenSort(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    VEMO_SZ_LIST* list = VLIBCSzListAlloc(0);
    for (const auto& key : keys) {
      VLIBCSzListPush(&list, key.c_str());
    }
    VLIBCSzListSort(list, VEMO_SZLIST_SORTED);
    benchmark::DoNotOptimize(list);
    VLIBCSzListFree(list);
  }
}
BENCHMARK(BM_SzListPushThenSort)->Unit(benchmark::kMillisecond);

void BM_VectorPushThenSort(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    std::vector<std::string> list;
    for (const auto& key : keys) {
      list.push_back(key);
    }
    std::sort(list.begin(), list.end());
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_VectorPushThenSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
