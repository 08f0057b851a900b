/*
 * Allocates a zeroed, empty port-range set; on allocation failure it sets the out-of-memory error
 * and returns NULL.
 */
#include <cstdlib>

#include "core/error.h"
#include "service/port_range.h"

namespace {
constexpr char kSource[] = "vlib_port_range_create";
}  // namespace

VLIBPortRange* VLIBPortRangeCreate(void) {
  auto* set = static_cast<VLIBPortRange*>(std::calloc(1, sizeof(VLIBPortRange)));
  if (set == nullptr) {
    VLIBCErrorSet(VLIBC_ERR_OUT_OF_MEMORY, kSource, __LINE__);
  }
  return set;
}
