// Sets a key in arbitrary file contents; a plain key and value read back unchanged and
// every other definition keeps its value.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/key_value.h"
#include "fuzz_root.h"

namespace {

std::string Get(const std::string& key) {
  char value[256];
  int result = VLIBCFileGetKeyValue(vemo::fuzz::kFile, key.c_str(), value, sizeof value, 0);
  return result > 0 ? std::string(value) : std::string("<none>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string key = input.ConsumeRandomLengthString(32);
  const std::string value = input.ConsumeRandomLengthString(32);
  const std::string other = input.ConsumeRandomLengthString(32);
  const bool quoted = input.ConsumeBool();
  vemo::fuzz::Root();
  vemo::fuzz::WriteFile(input.ConsumeRemainingBytesAsString());

  // Only keys and values that survive a write and a read, with two different keys, take part in
  // the value checks below; for every other input only the return value of the set is checked.
  const bool plain = vemo::fuzz::Plain(key, true) && vemo::fuzz::Plain(value, false) &&
                     vemo::fuzz::Plain(other, true) && key != other;
  const std::string other_before = plain ? Get(other) : std::string();
  // The set must return 1 for any file contents, whether it is given the quoted format or none.
  if (VLIBCFileSetKeyValue(vemo::fuzz::kFile, key.c_str(), value.c_str(),
                           quoted ? VEMO_INFO_FORMAT : nullptr) != 1) {
    __builtin_trap();
  }
  // other_before was read before the set, so any change to the other key's value traps.
  if (plain && (Get(key) != value || Get(other) != other_before)) {
    __builtin_trap();
  }
  return 0;
}
