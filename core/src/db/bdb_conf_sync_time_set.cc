/*
 * Stores the four bytes of timeSync under the configuration sync time key.
 */
#include "core/bdb.h"

int VLIBCBdbConfSyncTimeSet(VEMO_BDB* pDb, int32_t timeSync) {
  return VLIBCBdbSet(pDb, VEMO_BDB_KEY_CONF_SYNC_TIME, sizeof VEMO_BDB_KEY_CONF_SYNC_TIME - 1,
                     &timeSync, sizeof timeSync);
}
