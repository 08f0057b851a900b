#include <cstdlib>

#include "service/port_range.h"

// Frees the set's range list, then the set; NULL does nothing.
void VLIBPortRangeFree(VLIBPortRange* pSet) {
  if (pSet != nullptr) {
    VEMOServiceConfPortFree(pSet->pRanges);
    std::free(pSet);
  }
}
