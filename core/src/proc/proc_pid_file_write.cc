/*
 * Writes this process's pid as one decimal line into the appliance file `szPath`, replacing what
 * it held. Returns 0, or -1 with an error set.
 */
#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/proc.h"
#include "platform/file.h"

namespace {
constexpr char kSource[] = "proc_pid_file_write";
}  // namespace

int VLIBCProcPidFileWrite(const char* szPath) {
  if (szPath == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(szPath), "w");
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  // Close is checked as well, since buffered output can still fail when it is flushed.
  if (std::fprintf(file.Stream("w"), "%u\n", static_cast<unsigned>(getpid())) < 0 ||
      file.Close() != 0) {
    VLIBCErrorSet(VLIBC_ERR_WRITE, kSource, __LINE__);
    return -1;
  }
  return 0;
}
