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
  // A buffer that received a zero-length record holds its NUL: it is at least 1 byte,
  // where the growth function would take the recorded length 0 for a bad argument.
  if (*ppData != nullptr && *pcbData == 0) {
    *pcbData = 1;
  }
  if (VLIBCCheckAndRealloc(ppData, pcbData, pDbt->size + 1) != 0) {
    vemo::Log(LOG_ERR, "%s:%d VLIBCCheckAndRealloc failed. vemoerr=0x%04X", kSource, __LINE__,
              VLIBCErrorCode());
    return -1;
  }
  auto* out = static_cast<unsigned char*>(*ppData);
  if (unscramble == 1) {
    size_t cbOut = pDbt->size + 1;  // clears no more of a large buffer than is needed
    if (VLIBCBdbDbtEncode(pDbt, out, &cbOut) != 0) {
      return -1;
    }
  } else if (pDbt->size > 0) {
    std::memcpy(out, pDbt->data, pDbt->size);
  }
  out[pDbt->size] = '\0';
  *pcbData = pDbt->size;
  return 0;
}
