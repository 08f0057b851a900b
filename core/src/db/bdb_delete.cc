/*
 * Deletes the record under a key whose bytes are passed to the library as given.
 */
#include "core/bdb.h"
#include "core/error.h"
#include "db_call_failure.h"

namespace {
constexpr char kSource[] = "bdb_delete";
}  // namespace

int VLIBCBdbDelete(VEMO_BDB* pDb, const void* pKey, size_t cbKey) {
  if (pDb == nullptr || pDb->pDb == nullptr || pKey == nullptr || cbKey == 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  DBT key;
  VLIBCBdbDbtSet(&key, pKey, cbKey);
  DB* db = pDb->pDb;
  const int deleted = db->del(db, &key, 0);
  if (deleted < 0) {
    vemo::core::DbCallFailed(kSource, __LINE__, vemo::core::DbCall::kDel);
    return -1;
  }
  // RET_SPECIAL means no record has the key; it is reported as not found rather than as a failed
  // call.
  if (deleted == RET_SPECIAL) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return -1;
  }
  return 0;
}
