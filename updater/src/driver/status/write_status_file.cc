/*
 * Writes text into a status file under its exclusive lock, waiting briefly for the lock only when
 * fWait is nonzero. Returns 0; -1 for a null argument or a failed open; -2 when the lock stays
 * taken; -3 when the write fails.
 */
#include <sys/file.h>

#include <cstring>

#include "driver/status/open_status_file.h"
#include "driver/status/status_file_lock.h"
#include "platform/file.h"
#include "platform/path.h"
#include "updater/status_files.h"

int UPDTWriteStatusFile(const char* szPath, const char* szText, int fWait) {
  if (szPath == nullptr || szText == nullptr) {
    return -1;
  }
  vemo::platform::File file = OpenStatusFile(vemo::platform::Path::Appliance(szPath));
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
