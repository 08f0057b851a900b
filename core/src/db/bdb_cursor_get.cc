/*
 * Reads the record at the handle's cursor. The cursor type picks the library's sequential access,
 * and the key and value found are bound-checked and copied into the caller's growable buffers, the
 * value unscrambled. With skip 1, records whose key starts with '#' are passed over: the cursor
 * type is turned into a stepping one and the read is repeated.
 */
#include "core/bdb.h"
#include "core/error.h"
#include "db_call_failure.h"
#include "record_bound.h"

namespace {

constexpr char kSource[] = "bdb_cursor_get";

// The library's sequential access for each cursor type.
constexpr unsigned kAccess[] = {0, R_CURSOR, R_FIRST, R_LAST, R_NEXT, R_PREV};

bool IsHashKey(const DBT& key) {
  return key.size > 0 && static_cast<const char*>(key.data)[0] == '#';
}

}  // namespace

int VLIBCBdbCursorGet(VEMO_BDB* pDb, int skip, void** ppKey, size_t* pcbKey, void** ppValue,
                      size_t* pcbValue) {
  if (pDb == nullptr || pDb->pDb == nullptr || ppKey == nullptr || pcbKey == nullptr ||
      ppValue == nullptr || pcbValue == nullptr || pDb->cursorType < VEMO_BDB_CURSOR_KEY ||
      pDb->cursorType > VEMO_BDB_CURSOR_PREV) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  DB* db = pDb->pDb;
  for (;;) {
    const int type = pDb->cursorType;
    DBT key{};
    DBT value{};
    if (type == VEMO_BDB_CURSOR_KEY) {
      // A keyed read starts from the key held in the caller's buffer.
      if (*ppKey == nullptr || *pcbKey == 0) {
        VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
        return -1;
      }
      VLIBCBdbDbtSet(&key, *ppKey, *pcbKey);
    }
    const int read = db->seq(db, &key, &value, kAccess[type]);
    if (read < 0) {
      vemo::core::DbCallFailed(kSource, __LINE__, vemo::core::DbCall::kSeq);
      return -1;
    }
    // RET_SPECIAL, meaning there is no record to return, is reported as no more records.
    if (read == RET_SPECIAL) {
      VLIBCErrorSet(VLIBC_ERR_DB_NO_MORE, kSource, __LINE__);
      return -1;
    }
    if (!vemo::core::RecordFitsFile(kSource, __LINE__, db, key) ||
        !vemo::core::RecordFitsFile(kSource, __LINE__, db, value) ||
        !vemo::core::EntryFitsPage(kSource, __LINE__, db, key, value)) {
      return -1;
    }
    if (skip == 1 && IsHashKey(key)) {
      // Walk on from a first record or a position forward, from a last record backward.
      if (type == VEMO_BDB_CURSOR_FIRST || type == VEMO_BDB_CURSOR_KEY) {
        // The changed type stays in the handle, so later calls keep stepping in that direction.
        pDb->cursorType = VEMO_BDB_CURSOR_NEXT;
      } else if (type == VEMO_BDB_CURSOR_LAST) {
        pDb->cursorType = VEMO_BDB_CURSOR_PREV;
      }
      // A next or previous cursor keeps its type and simply steps again.
      continue;
    }
    // Keys are copied as stored; values are unscrambled.
    if (VLIBCBdbDbtCopyout(&key, ppKey, pcbKey, 0) != 0 ||
        VLIBCBdbDbtCopyout(&value, ppValue, pcbValue, 1) != 0) {
      return -1;
    }
    return 0;
  }
}
