#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "core/proc.h"
#include "platform/file.h"

namespace {
constexpr char kSource[] = "proc_pid_file_read";
}  // namespace

int VLIBCProcPidFileRead(const char* szPath) {
  if (szPath == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  vemo::platform::File file =
      vemo::platform::File::OpenStream(vemo::platform::Path::Appliance(szPath), "r");
  if (!file) {
    VLIBCErrorSet(VLIBC_ERR_OPEN, kSource, __LINE__);
    return -1;
  }
  char word[32];
  if (std::fscanf(file.Stream("r"), "%31s", word) != 1) {
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  long pid = std::strtol(word, &end, 10);
  // Only a number that can name one process counts: 0, -1 and negative numbers would
  // address process groups or every process.
  if (end == word || errno == ERANGE || pid <= 0 || pid > INT_MAX) {
    return 0;
  }
  return static_cast<int>(pid);
}
