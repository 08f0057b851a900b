/*
 * Checks every argument, encodes the value with VLIBCBdbDbtEncode into a heap buffer of the
 * value's length, and puts that encoded form under the unchanged key. Returns 0, or -1 with the
 * error state set.
 */
#include <memory>
#include <new>

#include "core/bdb.h"
#include "core/error.h"
#include "db_call_failure.h"

namespace {
constexpr char kSource[] = "bdb_set";
}  // namespace

int VLIBCBdbSet(VEMO_BDB* pDb, const void* pKey, size_t cbKey, const void* pValue, size_t cbValue) {
  using vemo::core::DbCall;
  if (pDb == nullptr || pDb->pDb == nullptr || pKey == nullptr || cbKey == 0 || pValue == nullptr ||
      cbValue == 0) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  std::unique_ptr<unsigned char[]> scrambled(new (std::nothrow) unsigned char[cbValue]);
  if (!scrambled) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  DBT key;
  DBT value;
  VLIBCBdbDbtSet(&key, pKey, cbKey);
  VLIBCBdbDbtSet(&value, pValue, cbValue);
  // Goes in as the buffer's room; the length that comes back sets the stored value's size.
  size_t cbScrambled = cbValue;
  if (VLIBCBdbDbtEncode(&value, scrambled.get(), &cbScrambled) != 0) {
    return -1;
  }
  VLIBCBdbDbtSet(&value, scrambled.get(), cbScrambled);
  DB* db = pDb->pDb;
  // A key starting with '#' is deleted before the put. Only a negative return from del fails, so a
  // key that is not there yet still goes on to the put.
  if (static_cast<const char*>(pKey)[0] == '#' && db->del(db, &key, 0) < 0) {
    vemo::core::DbCallFailed(kSource, __LINE__, DbCall::kDel);
    return -1;
  }
  if (db->put(db, &key, &value, 0) != 0) {
    vemo::core::DbCallFailed(kSource, __LINE__, DbCall::kPut);
    return -1;
  }
  return 0;
}
