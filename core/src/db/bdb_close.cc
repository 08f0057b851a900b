/*
 * Closes the library database and frees the handle.
 */
#include "core/bdb.h"
#include "core/error.h"
#include "db_call_failure.h"

namespace {
constexpr char kSource[] = "bdb_close";
}  // namespace

int VLIBCBdbClose(VEMO_BDB* pDb) {
  if (pDb == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // A failed close is reported, yet the handle is still freed and 0 is returned; a handle without
  // a library database is only freed.
  if (pDb->pDb != nullptr && pDb->pDb->close(pDb->pDb) != 0) {
    vemo::core::DbCallFailed(kSource, __LINE__, vemo::core::DbCall::kClose);
  }
  delete pDb;
  return 0;
}
