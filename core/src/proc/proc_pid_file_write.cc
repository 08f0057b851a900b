#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/proc.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "proc_pid_file_write";
}  // namespace

int VLIBCProcPidFileWrite(const char* szPath) {
  if (szPath == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::string path = vemo::platform::Env::Current()->Resolve(szPath);
  vemo::platform::UniqueFile file(std::fopen(path.c_str(), "w"));
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  if (std::fprintf(file.get(), "%u\n", static_cast<unsigned>(getpid())) < 0 ||
      std::fclose(file.release()) != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return 0;
}
