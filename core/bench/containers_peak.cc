// Peak memory of the string hash against std::unordered_map: the 100,000 keys of the
// container benchmarks set (each key its own value) and looked up once, in a fresh
// process. Prints the growth of the process's peak resident set over the work, in KiB.
// usage: containers_peak sz_hash|unordered_map 0|1 (numbered keys, random words)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>

#include "bench_keys.h"
#include "core/container_handle.h"
#include "core/sz_hash.h"

namespace {

// A "Vm...:" line of /proc/self/status, in KiB.
long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, std::strlen(field), field) == 0) {
      return std::stol(line.substr(std::strlen(field)));
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 ||
      (std::strcmp(argv[1], "sz_hash") != 0 && std::strcmp(argv[1], "unordered_map") != 0)) {
    std::fprintf(stderr, "usage: containers_peak sz_hash|unordered_map 0|1\n");
    return 2;
  }
  const std::vector<std::string> keys = vemo::bench::MakeKeys(std::atoi(argv[2]));
  // The heap gives back the pages that making the keys freed, and the peak starts
  // again from the memory in use now (the key set's).
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5\n";
  const long before = StatusKib("VmRSS:");
  size_t found = 0;
  if (std::strcmp(argv[1], "sz_hash") == 0) {
    vemo::core::SzHash hash(VLIBCSzHashAlloc(0));
    for (const auto& key : keys) {
      VLIBCSzHashSetValue(hash.ref(), key.c_str(), key.c_str());
    }
    for (const auto& key : keys) {
      found += VLIBCSzHashGetValue(hash.get(), key.c_str()) != nullptr ? 1 : 0;
    }
  } else {
    std::unordered_map<std::string, std::string> map;
    for (const auto& key : keys) {
      map[key] = key;
    }
    for (const auto& key : keys) {
      found += map.count(key);
    }
  }
  if (found != keys.size()) {
    std::fprintf(stderr, "containers_peak: %zu of %zu keys found\n", found, keys.size());
    return 1;
  }
  std::printf("%ld\n", StatusKib("VmHWM:") - before);
  return 0;
}
