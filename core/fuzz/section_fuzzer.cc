// Reads and replaces a section of arbitrary file contents; a replaced section reads
// back with the entry written (its comments with '=' read as entries too), and the
// other sections keep theirs.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/container_handle.h"
#include "core/section.h"
#include "fuzz_root.h"

namespace {

// The entries of the first section of that name, as "key=value\n" lines in slot order.
std::string Entries(const std::string& section) {
  vemo::core::SzHash hash(VLIBCSzHashAlloc(1024));
  VLIBCFileGetSection(vemo::fuzz::kFile, section.c_str(), hash.ref());
  return vemo::fuzz::HashLines(hash.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string section = input.ConsumeRandomLengthString(16);
  const std::string other = input.ConsumeRandomLengthString(16);
  const std::string key = input.ConsumeRandomLengthString(16);
  const std::string value = input.ConsumeRandomLengthString(16);
  vemo::fuzz::Root();
  vemo::fuzz::WriteFile(input.ConsumeRemainingBytesAsString());

  vemo::core::SzList names(VLIBCSzListAlloc(512));
  VLIBCFileEnumSection(vemo::fuzz::kFile, names.ref());

  const bool plain = vemo::fuzz::Plain(section, true) && vemo::fuzz::Plain(other, true) &&
                     section.find(']') == std::string::npos &&
                     other.find(']') == std::string::npos && section != other &&
                     vemo::fuzz::Plain(key, true) && vemo::fuzz::Plain(value, false);
  const std::string other_before = plain ? Entries(other) : std::string();
  vemo::core::SzHash hash(VLIBCSzHashAlloc(1024));
  VLIBCSzHashSetValue(hash.ref(), key.c_str(), value.c_str());
  const int replaced =
      VLIBCFileSetSection(vemo::fuzz::kFile, section.c_str(), nullptr, hash.get(), nullptr);
  if (plain && replaced == 1) {
    const std::string entries = "\n" + Entries(section);
    if (entries.find("\n" + key + "=" + value + "\n") == std::string::npos ||
        Entries(other) != other_before) {
      __builtin_trap();
    }
  }
  return 0;
}
