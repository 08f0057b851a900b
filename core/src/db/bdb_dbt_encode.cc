/*
 * Runs a record's bytes through the process's value rotor into a buffer of at least the record's
 * size, zeroing the rest of the buffer.
 */
#include <cstring>

#include "core/bdb.h"
#include "core/log.h"
#include "value_rotor.h"

namespace {
constexpr char kSource[] = "bdb_dbt_encode";
}  // namespace

int VLIBCBdbDbtEncode(const DBT* pDbt, void* pData, size_t* pcbData) {
  VEMO_REQUIRE(pDbt != nullptr, "((void *)0) != pDbt", -1);
  VEMO_REQUIRE(pData != nullptr, "((void *)0) != ppData", -1);
  VEMO_REQUIRE(pcbData != nullptr, "NULL != pcbData", -1);
  if (*pcbData < pDbt->size) {
    vemo::Log(LOG_ERR, "%s:%d iLen is not enough!!", kSource, __LINE__);
    VLIBCErrorSet(VLIBC_ERR_BUFFER_TOO_SMALL, kSource, __LINE__);
    return -1;
  }
  // With no rotor available the call fails with a system error and leaves the buffer as it is.
  const vemo::core::ValueRotor* rotor = vemo::core::TheValueRotor();
  if (rotor == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_SYSCALL, kSource, __LINE__);
    return -1;
  }
  // The whole buffer is cleared: the bytes past the record here, the others by the
  // scrambling that writes them.
  auto* out = static_cast<unsigned char*>(pData);
  // Example: a 6-byte record in a 10-byte buffer zeroes bytes 6 to 9; a zero-length record zeroes
  // the whole buffer.
  std::memset(out + pDbt->size, 0, *pcbData - pDbt->size);
  if (pDbt->size > 0) {
    rotor->Apply(static_cast<const unsigned char*>(pDbt->data), pDbt->size, out);
  }
  *pcbData = pDbt->size;
  return 0;
}
