/*
 * Reads a file's stored sync time from the record under the key that FileSyncTimeKey builds from
 * its name, widening the 32-bit number to time_t.
 */
#include <string>

#include "bookkeeping_record.h"
#include "core/bdb.h"
#include "core/log.h"

namespace {
constexpr char kSource[] = "bdb_file_sync_time_get";
}  // namespace

int VLIBCBdbFileSyncTimeGet(VEMO_BDB* pDb, const char* szFileName, time_t* ptimeSync) {
  VEMO_REQUIRE(pDb != nullptr, "((void *)0) != pDb", -1);
  VEMO_REQUIRE(szFileName != nullptr, "((void *)0) != szFileName", -1);
  VEMO_REQUIRE(ptimeSync != nullptr, "NULL != ptimeSync", -1);
  std::string key;
  int32_t stored = 0;
  if (vemo::core::FileSyncTimeKey(kSource, szFileName, &key) != 0 ||
      vemo::core::GetInt32Record(pDb, key.data(), key.size(), &stored) != 0) {
    // Any failure, including a missing record, gives -1, which VLIBCBdbFileIsChanged treats as a
    // change.
    return -1;
  }
  *ptimeSync = stored;
  return 0;
}
