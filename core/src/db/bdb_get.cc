/*
 * Looks up the value of a key, whose bytes are passed to the library as given, and copies the
 * value unscrambled into the caller's growable buffer.
 */
#include "core/bdb.h"
#include "core/error.h"
#include "db_call_failure.h"
#include "record_bound.h"

namespace {
constexpr char kSource[] = "bdb_get";
}  // namespace

int VLIBCBdbGet(VEMO_BDB* pDb, const void* pKey, size_t cbKey, void** ppValue, size_t* pcbValue) {
  if (pDb == nullptr || pDb->pDb == nullptr || pKey == nullptr || cbKey == 0 ||
      ppValue == nullptr || pcbValue == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  DBT key;
  DBT value{};
  VLIBCBdbDbtSet(&key, pKey, cbKey);
  DB* db = pDb->pDb;
  const int found = db->get(db, &key, &value, 0);
  if (found < 0) {
    vemo::core::DbCallFailed(kSource, __LINE__, vemo::core::DbCall::kGet);
    return -1;
  }
  // No record with the key is reported as not found rather than as a failed call.
  if (found == RET_SPECIAL) {
    VLIBCErrorSet(VLIBC_ERR_NOT_FOUND, kSource, __LINE__);
    return -1;
  }
  // Only the value is bound-checked, since the key is the caller's own.
  if (!vemo::core::RecordFitsFile(kSource, __LINE__, db, value)) {
    return -1;
  }
  // On success *pcbValue becomes the record's size, and *ppValue may have been reallocated to hold
  // it.
  return VLIBCBdbDbtCopyout(&value, ppValue, pcbValue, 1);
}
