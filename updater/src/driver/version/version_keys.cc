/*
 * Implements the key readers and the number helpers that parse and compare the VERSION fields.
 */
#include "driver/version/version_keys.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/key_value.h"

namespace vemo::updater {

bool ReadVersionKey(const std::string& path, const char* key, char* value, size_t size) {
  value[0] = '\0';
  return VLIBCFileGetKeyValue(path.c_str(), key, value, static_cast<int>(size), 0) >= 1;
}

const char* ReadVersionKeys(const std::string& path, std::initializer_list<VersionKey> keys) {
  for (const VersionKey& key : keys) {
    if (!ReadVersionKey(path, key.key, key.value, key.size)) {
      return key.missing;
    }
  }
  return nullptr;
}

int32_t VersionNumber(const char* text) {
  const long long number = std::strtoll(text, nullptr, 10);
  // strtoll saturates at the limits of long long, and the clamp then holds the value to int32:
  // "99999999999" gives 2147483647.
  return static_cast<int32_t>(std::clamp<long long>(number, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int64_t VersionSize(const char* text) {
  return std::strtoll(text, nullptr, 10);
}

int64_t AddSizes(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    // Overflow needs a and b of the same sign, so a positive b means the sum passed the top:
    // INT64_MAX + 1 gives INT64_MAX.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

int32_t CombinedVersion(int32_t major, int32_t minor) {
  // minor 112 counts as 12, so major 4 with minor 112 gives 412, the same as minor 12.
  return major * 100 + minor % 100;
}

}  // namespace vemo::updater
