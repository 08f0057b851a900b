/*
 * Returns 1 when an absolute appliance path other than "/" names a directory, else 0; a bad path
 * is also recorded and logged.
 */
#include <cstring>

#include "core/file_dir.h"
#include "core/log.h"
#include "platform/files.h"

namespace {
constexpr char kSource[] = "file_check_dir";
}  // namespace

int VLIBCFileCheckDir(const char* szPath) {
  if (szPath == nullptr || szPath[0] != '/' || std::strcmp(szPath, "/") == 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    vemo::Log(LOG_ERR, "%s:%d Parameters error. " VEMO_ERROR_FORMAT, kSource, __LINE__,
              VEMO_ERROR_ARGS);
    return 0;
  }
  return vemo::platform::IsDirectory(vemo::platform::Path::Appliance(szPath)) ? 1 : 0;
}
