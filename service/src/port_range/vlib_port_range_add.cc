#include <algorithm>
#include <cstdlib>

#include "core/error.h"
#include "service/port_range.h"

namespace {
constexpr char kSource[] = "vlib_port_range_add";
}  // namespace

int VLIBPortRangeAdd(VLIBPortRange* pSet, const VEMO_SERVICE_CONF_PORT* pEntry) {
  if (pSet == nullptr || pEntry == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  const int end = pEntry->isRange ? pEntry->endPort : pEntry->port;
  int first = std::min(pEntry->port, end);
  int last = std::max(pEntry->port, end);
  if (first < 0 || last > 65535) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  auto* range =
      static_cast<VEMO_SERVICE_CONF_PORT*>(std::calloc(1, sizeof(VEMO_SERVICE_CONF_PORT)));
  if (range == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
    return -1;
  }
  // The first range that overlaps or touches the new one, or the one after which it
  // goes.
  VEMO_SERVICE_CONF_PORT** link = &pSet->pRanges;
  while (*link != nullptr && (*link)->endPort + 1 < first) {
    link = &(*link)->next;
  }
  VEMO_SERVICE_CONF_PORT* next = *link;
  if (next != nullptr && next->port < first) {
    first = next->port;
  }
  // Swallow every following range that starts within or right after the new one.
  while (next != nullptr && next->port <= last + 1) {
    last = std::max(last, next->endPort);
    VEMO_SERVICE_CONF_PORT* swallowed = next;
    next = next->next;
    std::free(swallowed);
    --pSet->count;
  }
  *range = {0, first != last ? 1 : 0, 3, first, last, next};
  *link = range;
  return ++pSet->count;
}
