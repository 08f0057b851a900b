/*
 * Records a file's current modification time as its sync time, cut to 32 bits by StoredTime, under
 * the same key the getter builds.
 */
#include <string>

#include "bookkeeping_record.h"
#include "core/bdb.h"
#include "core/log.h"

namespace {
constexpr char kSource[] = "bdb_file_sync_time_set";
}  // namespace

int VLIBCBdbFileSyncTimeSet(VEMO_BDB* pDb, const char* szFileName) {
  VEMO_REQUIRE(pDb != nullptr, "((void *)0) != pDb", -1);
  VEMO_REQUIRE(szFileName != nullptr, "NULL != szFileName", -1);
  std::string key;
  if (vemo::core::FileSyncTimeKey(kSource, szFileName, &key) != 0) {
    return -1;
  }
  time_t mtime = 0;
  // The key is built first, so a bad name fails before the file is examined; a failed time lookup
  // sets VLIBC_ERR_STAT.
  if (!vemo::core::SourceModificationTime(szFileName, &mtime)) {
    VLIBCErrorSet(VLIBC_ERR_STAT, kSource, __LINE__);
    return -1;
  }
  const int32_t stored = vemo::core::StoredTime(mtime);
  return VLIBCBdbSet(pDb, key.data(), key.size(), &stored, sizeof stored);
}
