#include <sys/file.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/status/status_file_lock.h"
#include "platform/env.h"
#include "platform/handles.h"
#include "updater/status_files.h"

int UPDTWriteStatusFile(const char* szPath, const char* szText, int fWait) {
  if (szPath == nullptr || szText == nullptr) {
    return -1;
  }
  const std::string path = vemo::platform::Path::Appliance(szPath).str();
  vemo::platform::UniqueFile file(std::fopen(path.c_str(), "r+"));
  if (!file) {
    file.reset(std::fopen(path.c_str(), "w"));
  }
  if (!file) {
    return -1;
  }
  const int fd = fileno(file.get());
  if (!vemo::core::LockOpenFile(fd, LOCK_EX | LOCK_NB,
                                fWait != 0 ? kStatusFileLockWait : vemo::core::LockRetry{})) {
    return -2;
  }
  const size_t length = std::strlen(szText);
  int result = 0;
  if (std::fwrite(szText, 1, length, file.get()) != length || std::fflush(file.get()) != 0) {
    result = -3;
  }
  vemo::core::UnlockOpenFile(fd);
  return result;
}
