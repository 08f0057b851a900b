// Reads keys from arbitrary file contents: any bytes, any line lengths.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/key_value.h"
#include "fuzz_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string key = input.ConsumeRandomLengthString(64);
  const int flags = input.ConsumeIntegralInRange(0, 1);
  const int size_of_buffer = input.ConsumeIntegralInRange(0, 64);
  vemo::fuzz::Root();
  vemo::fuzz::WriteFile(input.ConsumeRemainingBytesAsString());

  const int length = VLIBCFileGetKeyValue(vemo::fuzz::kFile, key.c_str(), nullptr, 0, flags);
  std::vector<char> buffer(static_cast<size_t>(size_of_buffer) + 1, '\x7f');
  const int result =
      VLIBCFileGetKeyValue(vemo::fuzz::kFile, key.c_str(), buffer.data(), size_of_buffer, flags);
  // The length query and the read agree; the read never writes past its size.
  if (buffer[static_cast<size_t>(size_of_buffer)] != '\x7f') {
    __builtin_trap();
  }
  if (length > size_of_buffer
          ? result != -1
          : result != length ||
                (length > 0 && std::strlen(buffer.data()) + 1 != static_cast<size_t>(length))) {
    __builtin_trap();
  }
  return 0;
}
