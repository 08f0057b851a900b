// The errno names that the simulation's settings accept ("fault.reserve=EBUSY").
#ifndef VEMO_PLATFORM_ERRNO_NAME_H_
#define VEMO_PLATFORM_ERRNO_NAME_H_

#include <string>

namespace vemo::platform {

// The errno value of a name such as "EBUSY", or of a decimal number from 1 to 4095;
// 0 when it is neither.
int ErrnoFromName(const std::string& name);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_ERRNO_NAME_H_
