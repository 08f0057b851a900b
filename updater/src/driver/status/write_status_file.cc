#include <fcntl.h>
#include <sys/file.h>

#include <cstring>

#include "driver/status/status_file_lock.h"
#include "platform/file.h"
#include "platform/path.h"
#include "updater/status_files.h"

int UPDTWriteStatusFile(const char* szPath, const char* szText, int fWait) {
  if (szPath == nullptr || szText == nullptr) {
    return -1;
  }
  using vemo::platform::File;
  const vemo::platform::Path path = vemo::platform::Path::Appliance(szPath);
  File file = File::Open(path, O_RDWR);
  if (!file) {
    file = File::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  if (!file) {
    return -1;
  }
  if (!vemo::core::LockOpenFile(file, LOCK_EX | LOCK_NB,
                                fWait != 0 ? kStatusFileLockWait : vemo::core::LockRetry{})) {
    return -2;
  }
  const int result = file.WriteAll(szText, std::strlen(szText)) == 0 ? 0 : -3;
  vemo::core::UnlockOpenFile(file);
  return result;
}
