/*
 * Validates and stores the cursor type that the next VLIBCBdbCursorGet reads; on a bad type the
 * handle is left unchanged.
 */
#include "core/bdb.h"
#include "core/error.h"

namespace {
constexpr char kSource[] = "bdb_cursor_set_type";
}  // namespace

int VLIBCBdbCursorSetType(VEMO_BDB* pDb, int type) {
  if (pDb == nullptr || type < VEMO_BDB_CURSOR_KEY || type > VEMO_BDB_CURSOR_PREV) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  pDb->cursorType = type;
  return 0;
}
