/*
 * Stores value under the deprecated key, with the terminator counted in the key length.
 */
#include "core/bdb.h"

int VLIBCBdbDeprecatedSet(VEMO_BDB* pDb, int32_t value) {
  return VLIBCBdbSet(pDb, VEMO_BDB_KEY_DEPRECATED, sizeof VEMO_BDB_KEY_DEPRECATED, &value,
                     sizeof value);
}
