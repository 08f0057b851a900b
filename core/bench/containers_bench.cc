// Speed of the string hash and the string list against the standard containers:
// 100,000 distinct keys set and then looked up, and 100,000 pushes followed by a sort.
// Two key sets (the benchmark argument): 0, numbered keys such as "key_482913_17",
// whose word sums crowd together under the appliance's slot rule; 1, random words of
// 6 to 16 lower-case letters, closer to configuration keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_keys.h"
#include "core/container_handle.h"
#include "core/sz_hash.h"
#include "core/sz_list.h"

namespace {

const std::vector<std::string>& Keys(int kind) {
  static const std::vector<std::string> keys[] = {vemo::bench::MakeKeys(0),
                                                  vemo::bench::MakeKeys(1)};
  return keys[kind];
}

void BM_SzHashSetThenGet(benchmark::State& state) {
  const auto& keys = Keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vemo::core::SzHash hash(VLIBCSzHashAlloc(0));
    for (const auto& key : keys) {
      VLIBCSzHashSetValue(hash.ref(), key.c_str(), key.c_str());
    }
    for (const auto& key : keys) {
      benchmark::DoNotOptimize(VLIBCSzHashGetValue(hash.get(), key.c_str()));
    }
  }
}
BENCHMARK(BM_SzHashSetThenGet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapSetThenGet(benchmark::State& state) {
  const auto& keys = Keys(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_UnorderedMapSetThenGet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SzListPushThenSort(benchmark::State& state) {
  const auto& keys = Keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vemo::core::SzList list(VLIBCSzListAlloc(0));
    for (const auto& key : keys) {
      VLIBCSzListPush(list.ref(), key.c_str());
    }
    VLIBCSzListSort(list.get(), VEMO_SZLIST_SORTED);
    benchmark::DoNotOptimize(list.get());
  }
}
BENCHMARK(BM_SzListPushThenSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_VectorPushThenSort(benchmark::State& state) {
  const auto& keys = Keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> list;
    for (const auto& key : keys) {
      list.push_back(key);
    }
    std::sort(list.begin(), list.end());
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_VectorPushThenSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
