#include <cstdio>
#include <string>

#include "core/file_status.h"
#include "core/log.h"
#include "platform/env.h"
#include "platform/handles.h"

namespace {
constexpr char kSource[] = "file_touch";
}  // namespace

int VLIBCFileTouch(const char* path) {
  if (path == nullptr) {
    vemo::Log(LOG_ERR, "%s:%d Bad parameters", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (VLIBCFileExist(path)) {
    return 0;
  }
  std::string resolved = vemo::platform::Env::Current()->Resolve(path);
  vemo::platform::UniqueFile file(std::fopen(resolved.c_str(), "w"));
  if (!file) {
    vemo::Log(LOG_ERR, "%s:%d file exist: %s, errno=%m", kSource, __LINE__, resolved.c_str());
    return -1;
  }
  return 0;
}
