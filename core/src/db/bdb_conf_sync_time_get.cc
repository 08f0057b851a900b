/*
 * Reads the configuration sync time record as a 32-bit number.
 */
#include "bookkeeping_record.h"
#include "core/bdb.h"
#include "core/error.h"

namespace {
constexpr char kSource[] = "bdb_conf_sync_time_get";
}  // namespace

int VLIBCBdbConfSyncTimeGet(VEMO_BDB* pDb, int32_t* ptimeSync) {
  if (ptimeSync == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // The key length leaves out the terminator, as the setter's does, so both name the same record.
  return vemo::core::GetInt32Record(pDb, VEMO_BDB_KEY_CONF_SYNC_TIME,
                                    sizeof VEMO_BDB_KEY_CONF_SYNC_TIME - 1, ptimeSync);
}
