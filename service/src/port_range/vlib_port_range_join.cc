#include "core/error.h"
#include "service/port_range.h"

namespace {
constexpr char kSource[] = "vlib_port_range_join";
}  // namespace

// Adds every range of pOther into pSet, merging overlaps. Returns pSet's range count, or -1 on
// failure with the earlier additions kept.
int VLIBPortRangeJoin(VLIBPortRange* pSet, const VLIBPortRange* pOther) {
  if (pSet == nullptr || pOther == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  for (const VEMO_SERVICE_CONF_PORT* range = pOther->pRanges; range != nullptr;
       range = range->next) {
    if (VLIBPortRangeAdd(pSet, range) < 0) {
      return -1;
    }
  }
  return pSet->count;
}
