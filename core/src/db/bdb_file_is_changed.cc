/*
 * Tells whether a file's modification time differs from its stored sync time by more than
 * tolerance seconds; it also gives 1 when no time is stored.
 */
#include <cstdlib>

#include "bookkeeping_record.h"
#include "core/bdb.h"
#include "core/log.h"

namespace {
constexpr char kSource[] = "bdb_file_is_changed";
}  // namespace

int VLIBCBdbFileIsChanged(VEMO_BDB* pDb, const char* szFileName, int tolerance) {
  VEMO_REQUIRE(pDb != nullptr, "((void *)0) != pDb", -1);
  VEMO_REQUIRE(szFileName != nullptr, "NULL != szFileName", -1);
  time_t mtime = 0;
  vemo::core::SourceModificationTime(szFileName, &mtime);
  time_t stored = 0;
  if (VLIBCBdbFileSyncTimeGet(pDb, szFileName, &stored) != 0) {
    return 1;
  }
  // Modulo 2^32, as the record holds the time (see bookkeeping_record.h).
  const auto difference =
      static_cast<int32_t>(static_cast<uint32_t>(mtime) - static_cast<uint32_t>(stored));
  // Example: stored 100, modification time 105 and tolerance 3 give 1; a negative tolerance always
  // gives 1.
  return std::llabs(difference) > tolerance ? 1 : 0;
}
