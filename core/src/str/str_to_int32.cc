/*
 * Parses a decimal integer clamped to the int32 range. NULL or no digits gives 0, and "9999999999"
 * gives INT32_MAX.
 */
#include <cstdint>
#include <cstdlib>

#include "core/str.h"

int VLIBCStrToInt32(const char* sz) {
  if (sz == nullptr) {
    return 0;
  }
  const long long number = std::strtoll(sz, nullptr, 10);  // saturates at 64 bits
  return number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : static_cast<int>(number);
}
