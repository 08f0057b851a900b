/*
 * Returns the stored deprecated number itself, or -1 when it cannot be read.
 */
#include "bookkeeping_record.h"
#include "core/bdb.h"

int VLIBCBdbDeprecatedGet(VEMO_BDB* pDb) {
  int32_t value = 0;
  // The key length includes the terminator, as the setter's does.
  if (vemo::core::GetInt32Record(pDb, VEMO_BDB_KEY_DEPRECATED, sizeof VEMO_BDB_KEY_DEPRECATED,
                                 &value) != 0) {
    return -1;
  }
  return value;
}
