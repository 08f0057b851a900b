/*
 * Reads a 4-byte integer record, builds the NUL-terminated key of a source file's sync time, and
 * reads a source file's modification time.
 */
#include "bookkeeping_record.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/error.h"
#include "platform/files.h"

namespace vemo::core {

namespace {
constexpr size_t kMaxKey = 256;
}  // namespace

int GetInt32Record(VEMO_BDB* pDb, const void* pKey, size_t cbKey, int32_t* pValue) {
  void* buffer = nullptr;
  size_t cbBuffer = 0;
  const int read = VLIBCBdbGet(pDb, pKey, cbKey, &buffer, &cbBuffer);
  // Owns whatever VLIBCBdbGet handed back, so the buffer is freed on every return, the failed read
  // included.
  std::unique_ptr<void, decltype(&std::free)> owned(buffer, &std::free);
  if (read != 0) {
    return -1;
  }
  return VLIBCBdbInt32Decode(pDb, buffer, cbBuffer, pValue);
}

int FileSyncTimeKey(const char* source, const char* szFileName, std::string* key) {
  // The 1 counts the key's NUL, which is stored as part of the key.
  if (std::strlen(VEMO_BDB_KEY_FILE_SYNC_TIME) + std::strlen(szFileName) + 1 > kMaxKey) {
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, source, __LINE__);
    return -1;
  }
  *key = std::string(VEMO_BDB_KEY_FILE_SYNC_TIME) + szFileName;
  key->push_back('\0');
  return 0;
}

bool SourceModificationTime(const char* szFileName, time_t* mtime) {
  struct stat st;
  // A file whose link count is 0 is treated as one that cannot be examined.
  if (platform::StatFile(platform::Path::Appliance(szFileName), &st) != 0 || st.st_nlink == 0) {
    return false;
  }
  *mtime = st.st_mtime;
  return true;
}

}  // namespace vemo::core
