/*
 * Orders two scheduler dates by year, then month, then day, returning -1, 0 or 1; hour and minute
 * play no part. A null argument also yields -1, after the error is recorded.
 */
#include "core/error.h"
#include "schedule/date.h"

namespace {
constexpr char kSource[] = "sched_date_comp";

int Order(uint32_t a, uint32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

int VEMOSchedDateComp(const VEMOSchedDate* pA, const VEMOSchedDate* pB) {
  if (pA == nullptr || pB == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_BAD_PARAMETER, kSource, __LINE__);
    return -1;
  }
  if (int order = Order(pA->year, pB->year); order != 0) {
    return order;
  }
  if (int order = Order(pA->month, pB->month); order != 0) {
    return order;
  }
  return Order(pA->day, pB->day);
}
