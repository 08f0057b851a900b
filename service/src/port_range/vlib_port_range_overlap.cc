/*
 * Writes the intersection of two sorted, disjoint range sets into pResult by merging them, and
 * returns pResult's count. pResult is not cleared first.
 */
#include <algorithm>

#include "core/error.h"
#include "service/port_range.h"

namespace {
constexpr char kSource[] = "vlib_port_range_overlap";
}  // namespace

int VLIBPortRangeOverlap(const VLIBPortRange* pA, const VLIBPortRange* pB, VLIBPortRange* pResult) {
  if (pA == nullptr || pB == nullptr || pResult == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  // Both lists are sorted and disjoint: step past whichever range ends first.
  const VEMO_SERVICE_CONF_PORT* a = pA->pRanges;
  const VEMO_SERVICE_CONF_PORT* b = pB->pRanges;
  while (a != nullptr && b != nullptr) {
    const int first = std::max(a->port, b->port);
    const int last = std::min(a->endPort, b->endPort);
    if (first <= last) {
      const VEMO_SERVICE_CONF_PORT overlap = {0, 1, 3, first, last, nullptr};
      if (VLIBPortRangeAdd(pResult, &overlap) < 0) {
        return -1;
      }
    }
    // Example: A = {10-20, 30-40} and B = {15-35} give 15-20, then A advances, then 30-35, then B
    // advances and the loop ends.
    if (a->endPort < b->endPort) {
      a = a->next;
    } else {
      b = b->next;
    }
  }
  return pResult->count;
}
