/*
 * Stores a list under its key with the '#' prefix (flag 1).
 */
#include "core/bdb.h"

int VLIBCListDBSetHidden(VEMO_BDB* pDb, const char* szKey, const VEMO_SZ_LIST* pList) {
  return VLIBCListDBSet(pDb, szKey, pList, 1);
}
