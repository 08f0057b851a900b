#include <cstring>

#include "core/bdb.h"
#include "core/log.h"
#include "core/str.h"

namespace {
constexpr char kSource[] = "bdb_dbt_copyout";
}  // namespace

int VLIBCBdbDbtCopyout(const DBT* pDbt, void** ppData, size_t* pcbData, int unscramble) {
  if (pDbt == nullptr || ppData == nullptr || pcbData == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // A buffer holds at least 1 byte, also after a zero-length record, whose recorded
  // length 0 the growth function would take for a bad argument.
  if (*ppData != nullptr && *pcbData == 0) {
    *pcbData = 1;
  }
  const size_t cbNeed = pDbt->size > 0 ? pDbt->size : 1;
  if (VLIBCCheckAndRealloc(ppData, pcbData, cbNeed) != 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCCheckAndRealloc failed. vemoerr=0x%04X", kSource, __LINE__,
              VLIBCErrorCode());
    return -1;
  }
  if (unscramble == 1) {
    size_t cbOut = pDbt->size;  // clears no more of a large buffer than is needed
    if (VLIBCBdbDbtEncode(pDbt, *ppData, &cbOut) != 0) {
      return -1;
    }
  } else if (pDbt->size > 0) {
    std::memcpy(*ppData, pDbt->data, pDbt->size);
  }
  *pcbData = pDbt->size;
  return 0;
}
