#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "updater/patch_info.h"

int UPDTGetChecksum(const char* szPath, char* szCrc, char* szLength) {
  using vemo::platform::ShellQuote;
  if (szPath == nullptr || szCrc == nullptr || szLength == nullptr) {
    return -1;
  }
  vemo::platform::Env* env = vemo::platform::Env::Current();
  const std::string command =
      ShellQuote(env->Program("/usr/bin/cksum")) + " " + ShellQuote(env->Resolve(szPath));
  vemo::platform::UniquePipe pipe(env->Popen(command));
  if (!pipe) {
    vemo::Log(LOG_ERR, "Fail to get checksum of %s\n", szPath);
    return -1;
  }
  std::memset(szCrc, 0, 16);
  std::memset(szLength, 0, 16);
  // A tool that printed less leaves the missing words empty.
  std::fscanf(pipe.get(), "%15s %15s", szCrc, szLength);
  return 0;
}
