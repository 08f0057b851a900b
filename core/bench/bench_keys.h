// The key sets of the container benchmarks: 100,000 distinct keys, either numbered
// keys such as "key_482913_17", whose word sums crowd together under the appliance's
// slot rule (kind 0), or random words of 6 to 16 lower-case letters, closer to
// configuration keys (kind 1). The same keys, in the same order, on every run.
#ifndef VEMO_CORE_BENCH_BENCH_KEYS_H_
#define VEMO_CORE_BENCH_BENCH_KEYS_H_

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vemo::bench {

inline std::vector<std::string> MakeKeys(int kind) {
  constexpr size_t kCount = 100000;
  std::mt19937 random(12345);
  std::set<std::string> made;
  while (made.size() < kCount) {
    if (kind == 0) {
      made.insert("key_" + std::to_string(random() % 1000000) + "_" + std::to_string(made.size()));
    } else {
      std::string word(6 + random() % 11, 'a');
      for (char& c : word) {
        c = static_cast<char>('a' + random() % 26);
      }
      made.insert(word);
    }
  }
  std::vector<std::string> keys(made.begin(), made.end());
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

}  // namespace vemo::bench

#endif  // VEMO_CORE_BENCH_BENCH_KEYS_H_
