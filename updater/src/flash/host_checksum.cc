#include "flash/host_checksum.h"

#include <cstdio>
#include <cstring>

#include "platform/env.h"
#include "platform/handles.h"

bool HostChecksum(const std::string& path, char* crc, char* length) {
  using vemo::platform::ShellQuote;
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string command =
      ShellQuote(env->Program("/usr/bin/cksum")) + " -- " + ShellQuote(path);
  vemo::platform::UniquePipe pipe(env->Popen(command));
  if (!pipe) {
    return false;
  }
  std::memset(crc, 0, 16);
  std::memset(length, 0, 16);
  // A tool that printed less leaves the missing words empty, which the callers refuse.
  [[maybe_unused]] const int words = std::fscanf(pipe.get(), "%15s %15s", crc, length);
  return true;
}
