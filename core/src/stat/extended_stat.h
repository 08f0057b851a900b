// The shared body of the extended status calls: argument checks, the kernel call
// through the platform layer, and the substitute creation time.
#ifndef VEMO_CORE_EXTENDED_STAT_H_
#define VEMO_CORE_EXTENDED_STAT_H_

#include "core/file_status.h"

namespace vemo::core {

// Kernel calls of the appliance's extended file status.
constexpr long kStatPathCall = 419;
constexpr long kStatFdCall = 420;
constexpr long kStatPathSecondCall = 421;
constexpr long kSetCreationTimeCall = 402;

// Status of `path` by `call`; `caseless` asks for the case-insensitive lookup,
// otherwise the caller's flags may not ask for it. Reports as `source`.
int ExtendedStatByPath(const char* source, long call, const char* path, unsigned int flags,
                       VEMOSTAT* st, bool caseless);

// Gives a record without a creation time (0 or -1 seconds) the earliest of its
// other times.
void SubstituteCreationTime(VEMOSTAT* st);

}  // namespace vemo::core

#endif  // VEMO_CORE_EXTENDED_STAT_H_
