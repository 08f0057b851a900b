// The fuzz targets' simulated appliance: one temporary root per process with its "/etc"
// and "/tmp", installed as the platform environment, with the file the inputs are
// written to, and the text form of a hash that the checks compare.
#ifndef VEMO_CORE_FUZZ_ROOT_H_
#define VEMO_CORE_FUZZ_ROOT_H_

#include <fcntl.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/container_handle.h"
#include "platform/env.h"
#include "platform/file.h"
#include "platform/files.h"

namespace vemo::fuzz {

// The appliance path of the fuzzed file.
constexpr char kFile[] = "/etc/fuzz.conf";

// Installs the simulated root at the first call; returns its host directory.
inline const std::string& Root() {
  static const std::string root = [] {
    const platform::Path dir =
        platform::MakeTempDirectory(platform::Path::Host("/tmp/vemo-fuzz.XXXXXX"));
    platform::MakeDirectory(dir.Child("etc"), 0755);
    platform::MakeDirectory(dir.Child("tmp"), 0755);
    static std::unique_ptr<platform::Env> env = platform::NewSimulatedEnv(dir.str(), "/dev/null");
    platform::Env::Install(env.get());
    return dir.str();
  }();
  return root;
}

// Replaces the contents of the fuzzed file, or of the file at the appliance path `file`.
inline void WriteFile(std::string_view contents, const char* file = kFile) {
  Root();
  platform::File out =
      platform::File::Open(platform::Path::Appliance(file), O_WRONLY | O_CREAT | O_TRUNC);
  out.WriteAll(contents.data(), contents.size());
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
