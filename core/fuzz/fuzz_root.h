// The fuzz targets' simulated appliance: one temporary root per process with its "/etc"
// and "/tmp", installed as the platform environment, with the file the inputs are
// written to, and the text form of a hash that the checks compare.
#ifndef VEMO_CORE_FUZZ_ROOT_H_
#define VEMO_CORE_FUZZ_ROOT_H_

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "core/container_handle.h"
#include "platform/env.h"

namespace vemo::fuzz {

// The appliance path of the fuzzed file.
constexpr char kFile[] = "/etc/fuzz.conf";

// Installs the simulated root at the first call; returns its host directory.
inline const std::string& Root() {
  static const std::string root = [] {
    char pattern[] = "/tmp/vemo-fuzz.XXXXXX";
    std::string dir = mkdtemp(pattern);
    mkdir((dir + "/etc").c_str(), 0755);
    mkdir((dir + "/tmp").c_str(), 0755);
    static std::unique_ptr<platform::Env> env = platform::NewSimulatedEnv(dir, "/dev/null");
    platform::Env::Install(env.get());
    return dir;
  }();
  return root;
}

// Replaces the contents of the fuzzed file, or of the file at the appliance path `file`.
inline void WriteFile(std::string_view contents, const char* file = kFile) {
  std::FILE* out = std::fopen((Root() + file).c_str(), "w");
  std::fwrite(contents.data(), 1, contents.size(), out);
  std::fclose(out);
}

// A hash's entries as "key=value\n" lines in slot order.
inline std::string HashLines(const VEMO_SZ_HASH* hash) {
  core::SzList keys(VLIBCSzListAlloc(1024));
  VLIBCSzHashEnumKey(hash, keys.ref());
  std::string text;
  for (int i = 0; i < keys.get()->nItem; ++i) {
    const char* key = VLIBCSzListGet(keys.get(), i);
    text += std::string(key) + "=" + VLIBCSzHashGetValue(hash, key) + "\n";
  }
  return text;
}

// Whether a key or value survives a write and a read unchanged: no line break or NUL,
// no blanks or quote at its ends, and for a key no '=' and no comment marker.
inline bool Plain(std::string_view text, bool key) {
  if (text.empty() || text.find_first_of(std::string_view("\n\r\0", 3)) != text.npos) {
    return false;
  }
  const std::string_view blank = " \t\"";
  if (blank.find(text.front()) != blank.npos || blank.find(text.back()) != blank.npos) {
    return false;
  }
  return !key ||
         (text.find('=') == text.npos && text[0] != '#' && text[0] != ';' && text[0] != '[');
}

}  // namespace vemo::fuzz

#endif  // VEMO_CORE_FUZZ_ROOT_H_
