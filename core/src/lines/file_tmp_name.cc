/*
 * Writes a name made of the prefix, the process id, a dash and a per-process counter into the
 * caller's buffer.
 */
#include <unistd.h>

#include <cstdio>

#include "core/error.h"
#include "core/file_temp.h"

namespace {
constexpr char kSource[] = "file_tmp_name";
int counter = 0;
}  // namespace

int VLIBCFileTmpName(const char* szPrefix, char* szBuf, int cbBuf) {
  if (szPrefix == nullptr || szBuf == nullptr || cbBuf < 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  char suffix[128];
  std::snprintf(suffix, sizeof suffix, "%d-%d", static_cast<int>(getpid()), counter);
  int length = std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s%s", szPrefix, suffix);
  // A name that would be cut short is refused; a cbBuf of 0 therefore always fails.
  if (length < 0 || length >= cbBuf) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The counter advances only after a success, so a failed call does not use up a number.
  ++counter;
  return 0;
}
