// Port-range sets: sorted, disjoint, non-adjacent closed ranges of ports (a range that
// ends at n and one that starts at n + 1 are one range), used by the port conflict
// check to merge and intersect ports.
//
// A set is created and freed by this module; its ranges are VEMO_SERVICE_CONF_PORT
// entries (direction 0, protocol mask 3), isRange 0 when first and last are equal.
#ifndef VEMO_SERVICE_PORT_RANGE_H_
#define VEMO_SERVICE_PORT_RANGE_H_

#include "service/service_conf.h"

struct VLIBPortRange {
  int count;                        // number of ranges
  VEMO_SERVICE_CONF_PORT* pRanges;  // the ranges, by first port
};

// A new empty set, or NULL with 0x0200.
VLIBPortRange* VLIBPortRangeCreate(void);

// Adds the port or range of `pEntry` (a range written backwards is taken with its ends
// swapped), merging it with the ranges it overlaps or touches. Returns the set's count,
// or -1 with 0x0D00 (NULL argument, a port outside 0..65535) or 0x0200.
int VLIBPortRangeAdd(VLIBPortRange* pSet, const VEMO_SERVICE_CONF_PORT* pEntry);

// Adds the ports of `szText`: comma-separated parts, each after trimming a port or two
// ports joined by a colon. Returns the set's count, or -1 with 0x0D00 (a part that is
// empty or not a port; nothing is added) or 0x0200.
int VLIBPortRangeImport(VLIBPortRange* pSet, const char* szText);

// Adds every range of `pOther` to `pSet`. Returns the count, or -1 as VLIBPortRangeAdd.
int VLIBPortRangeJoin(VLIBPortRange* pSet, const VLIBPortRange* pOther);

// Adds to `pResult` every non-empty intersection of a range of `pA` with a range of
// `pB`. Returns the count of `pResult`, or -1 as VLIBPortRangeAdd.
int VLIBPortRangeOverlap(const VLIBPortRange* pA, const VLIBPortRange* pB, VLIBPortRange* pResult);

// Frees a set (NULL allowed).
void VLIBPortRangeFree(VLIBPortRange* pSet);

#endif  // VEMO_SERVICE_PORT_RANGE_H_
